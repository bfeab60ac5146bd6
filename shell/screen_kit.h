// What every screen shares: the colour schemes, the rule strings of
// box-drawing characters, the rule writers, the prompt bars and the tone.
#pragma once

#include <string>
#include <string_view>

namespace screen_kit {

// Code page 437 characters the screens draw with.
namespace glyph {
inline constexpr char kSingleHorizontal = '\xC4';   // 196
inline constexpr char kDoubleHorizontal = '\xCD';   // 205
inline constexpr char kSingleVertical = '\xB3';     // 179
inline constexpr char kDoubleVertical = '\xBA';     // 186
inline constexpr char kSingleTopLeft = '\xDA';      // 218
inline constexpr char kSingleTopRight = '\xBF';     // 191
inline constexpr char kSingleBottomLeft = '\xC0';   // 192
inline constexpr char kSingleBottomRight = '\xD9';  // 217
inline constexpr char kSingleLeftTee = '\xC3';      // 195
inline constexpr char kSingleRightTee = '\xB4';     // 180
inline constexpr char kDoubleTopLeft = '\xC9';      // 201
inline constexpr char kDoubleTopRight = '\xBB';     // 187
inline constexpr char kDoubleBottomLeft = '\xC8';   // 200
inline constexpr char kDoubleBottomRight = '\xBC';  // 188
inline constexpr char kTriangleRight = '\x10';      // 16
inline constexpr char kTriangleDown = '\x1F';       // 31
}  // namespace glyph

// The rule strings: one box-drawing character repeated.
inline const std::string DoubleRule78(78, glyph::kDoubleHorizontal);
inline const std::string SingleRule78(78, glyph::kSingleHorizontal);
inline const std::string SingleRule28(28, glyph::kSingleHorizontal);
inline const std::string SingleRule23(23, glyph::kSingleHorizontal);
inline const std::string SingleRule22(22, glyph::kSingleHorizontal);
inline const std::string SingleRule10(10, glyph::kSingleHorizontal);
inline const std::string SingleRule5(5, glyph::kSingleHorizontal);

// Writes a text at a position, in the colours in force.
void WriteAt(int column, int row, std::string_view text);

// Colour schemes: each sets the text colour (blink off), then the background.
void WhiteOnMagenta();
void WhiteOnGreen();
void YellowOnBlue();
void WhiteOnRed();
void WhiteOnBlack();

// Rule writers, at the cursor; both leave WhiteOnBlack in force.
void WriteYellowShortRule();  // SingleRule5 in yellow
void WriteBlueRuleLine();     // SingleRule78 in blue, then the cursor to the next row

// Prompt bars on row 24: the row is cleared in the current colours and the text
// written from column 1. Only PressAnyKeyBar waits: for one key code, and then
// it clears the screen.
inline constexpr const char* kChoiceBarText =
    "[ Press Key of Your Choice or <F10> to Exit to DOS ]";
void PressAnyKeyBar();
void ChoiceBar();
void ZeroOrQuitBar();
void ZeroCorrectOrQuitBar();

// The error signal of the enteral feedings: a 220 hertz tone for 200 ms.
void Beep();

}  // namespace screen_kit
