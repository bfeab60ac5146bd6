// What every screen shares: the colour schemes, the rule strings of
// box-drawing characters, the rule writers, the prompt bars, the tone, the
// result screen and the menu. Part of the kit (shell/kit/).
#pragma once

#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

#include "shell/kit/entry.h"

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
inline constexpr char kTriangleLeft = '\x11';       // 17
inline constexpr char kTriangleDown = '\x1F';       // 31
}  // namespace glyph

// The console's colours by name.
namespace colour {
inline constexpr int kBlack = 0;
inline constexpr int kBlue = 1;
inline constexpr int kGreen = 2;
inline constexpr int kCyan = 3;
inline constexpr int kRed = 4;
inline constexpr int kMagenta = 5;
inline constexpr int kBrown = 6;
inline constexpr int kLightGrey = 7;
inline constexpr int kDarkGrey = 8;
inline constexpr int kYellow = 14;
inline constexpr int kWhite = 15;
}  // namespace colour

// The row of the prompt bars.
inline constexpr int kPromptRow = 24;
// Written to the console, it sounds the bell: the refusal signal of every
// module but the enteral feedings.
inline constexpr char kBell = '\a';

// The rule strings: one box-drawing character repeated.
inline const std::string DoubleRule78(78, glyph::kDoubleHorizontal);
inline const std::string SingleRule78(78, glyph::kSingleHorizontal);
inline const std::string SingleRule28(28, glyph::kSingleHorizontal);
inline const std::string SingleRule23(23, glyph::kSingleHorizontal);
inline const std::string SingleRule22(22, glyph::kSingleHorizontal);
inline const std::string SingleRule10(10, glyph::kSingleHorizontal);
inline const std::string SingleRule5(5, glyph::kSingleHorizontal);
inline const std::string DashedRule78(78, '-');

// The unit name the dosage and flow-rate calculations show, at most 9
// characters. Start-up sets it to "XXXXX"; it keeps its last text until a
// module sets it again.
std::string& DoseUnit();

// Writes a text at a position, in the colours in force.
void WriteAt(int column, int row, std::string_view text);
// A text of a screen at its column and row, in a colour scheme of its own or,
// without one, in the colours in force.
struct PlacedText {
  int column;
  int row;
  const char* text;
  void (*scheme)() = nullptr;
};
// Writes the texts in order, each `rowsDown` rows below its own row. A text in
// a scheme of its own is followed by WhiteOnBlack.
void WriteTexts(std::span<const PlacedText> texts, int rowsDown = 0);

// A note of a screen, written between two single bars at its row.
struct NoteRow {
  int row;
  std::string_view text;
};
// Writes the notes, each from the same column.
void WriteNotes(int column, std::span<const NoteRow> notes);

// Blanks a row from a column to its end, and leaves the cursor at that column.
void ClearFrom(int column, int row);
// A text between two edge characters, at a position: a box's side, top or bottom
// ("\xB3 text \xB3", corner, rule, corner).
void WriteFramedRow(int column, int row, char left, std::string_view text, char right);
// A text between two bars of the same character, "\xB3 text \xB3" or "\xBA text \xBA".
void WriteBarredRow(int column, int row, std::string_view text, char bar = glyph::kSingleVertical);

// Colour schemes: each sets the text colour (blink off), then the background.
void WhiteOnMagenta();
void WhiteOnGreen();
void YellowOnBlue();
void WhiteOnRed();
void WhiteOnBlack();

// A text at the cursor in WhiteOnMagenta, the highlight of prompts and the
// colours of the alerts; WhiteOnBlack follows.
void WriteHighlighted(std::string_view text);

// Rule writers, at the cursor. The first two leave WhiteOnBlack in force.
void WriteYellowShortRule();  // SingleRule5 in yellow
void WriteBlueRuleLine();     // SingleRule78 in blue, then the cursor to the next row
// DashedRule78 with the text colour dimmed, then the cursor to the next row;
// the text colour is brightened again after it.
void WriteDashedRuleLine();

// Prompt bars on row 24: the row is cleared in the current colours and the text
// written from column 1. Only PressAnyKeyBar waits: for one key code, and then
// it clears the screen.
inline constexpr const char* kChoiceBarText =
    "[ Press Key of Your Choice or <F10> to Exit to DOS ]";
// The bar of a module's own menu, which goes back on any key that is not a choice.
inline constexpr const char* kChoiceOrMainMenuBarText =
    "[ Press Key of Choice or Any Other Key to Return to Main Menu ]";
void PressAnyKeyBar();
void ShowPromptBar(std::string_view text);  // a bar of the caller's own text
// Offers the keys a bar's text at a place names (console::OfferKey): each
// "<Q>", "<Return>" or "<F10>" with the words it goes with ("<Q>uit",
// "<F10> to Exit to DOS"), and Enter for "Any Key" or "Any Other Key".
// ShowPromptBar does this itself.
void OfferBarKeys(int column, int row, std::string_view text);
void ZeroOrQuitBar();
void ZeroCorrectOrQuitBar();

// The error signal of the enteral feedings: a 220 hertz tone for 200 ms.
void Beep();

// A number of a result screen, shown with a fixed number of decimals.
struct Figure {
  entry::Real value = 0;
  int decimals = 0;
};
// Two figures that give one quantity in two units: "70.00 Kg or 154.32", the
// second unit being the line's own.
struct TwoFigures {
  Figure first;
  std::string_view firstUnit;
  Figure second;
};

// One line of a result screen: a label, its value and the value's unit, or a
// rule drawn in their place. A line without a label is its value alone, a
// sentence from column 1. The line shows its figure in the shortest width
// with the figure's decimals.
struct ResultLine {
  ResultLine(std::string_view label, Figure figure, std::string_view unit = {});
  ResultLine(std::string_view label, const TwoFigures& figures, std::string_view unit = {});
  ResultLine(std::string_view label, std::string_view text, std::string_view unit = {});
  ~ResultLine();
  static ResultLine Sentence(std::string_view text);
  static ResultLine Rule(void (*rule)());

  std::string label;  // without the blanks, colon and blanks that follow it
  std::string value;  // as shown
  std::string unit;   // after a blank; none when empty
  void (*rule)() = nullptr;
};
// The blue rule that stands above a result screen's answer.
inline ResultLine BlueRule() { return ResultLine::Rule(WriteBlueRuleLine); }
// The dashed rule that stands above a feeding's calories.
inline ResultLine DashedRule() { return ResultLine::Rule(WriteDashedRuleLine); }

struct ResultLayout {
  // The closing prompt, after the lines.
  void (*closing)() = PressAnyKeyBar;
  // The labels are padded with blanks to a common width, then ":  ": at least
  // one blank past the longest label, or this many columns where more.
  int labelWidth = 0;
};

// A result screen: the screen cleared, the lines on rows 1, 3, 5 and so on,
// the figures shown in the shortest width, then the closing prompt.
void ShowResult(std::initializer_list<ResultLine> lines, const ResultLayout& layout = {});

// One line of a menu: the keys that choose it, where its text stands, and
// what choosing it gives. A line without a text is chosen by its keys but not
// drawn: the prompt bar or a question names them.
template <typename Value>
struct Choice {
  std::string_view keys;
  int column = 0;
  int row = 0;
  std::string_view text;
  Value value;
};

// How a menu is shown: every line moved down by `rowsDown` rows, then the
// prompt bar, if there is one; a refused key gives the signal.
struct MenuLayout {
  std::string_view bar;
  entry::Signal signal = entry::Signal::kBell;
  int rowsDown = 0;
};
// The menus under the choice bar, and a module's own menu, which goes back on
// any other key.
inline constexpr MenuLayout kUnderChoiceBar{.bar = kChoiceBarText};
inline constexpr MenuLayout kUnderChoiceOrMainMenuBar{.bar = kChoiceOrMainMenuBarText};

// The menu routine itself is written once, for every kind of menu: the
// templates below only hand it the lines, through LineOf.
namespace menu_detail {
struct Line {
  std::string_view keys;
  int column;
  int row;
  std::string_view text;
};
using LineAt = Line (*)(const void* menu, std::size_t index);
template <typename Menu>
Line LineOf(const void* menu, std::size_t index) {
  const auto& line = std::data(*static_cast<const Menu*>(menu))[index];
  return Line{line.keys, line.column, line.row, line.text};
}
struct Lines {
  const void* menu;
  std::size_t count;
  LineAt at;
};
template <typename Menu>
Lines LinesOf(const Menu& menu) {
  return Lines{&menu, std::size(menu), LineOf<Menu>};
}
void Write(const Lines& lines, int rowsDown);
std::string Keys(const Lines& lines);
std::optional<std::size_t> Find(const Lines& lines, std::uint8_t code);
std::size_t Choose(const Lines& lines, const MenuLayout& layout);
std::optional<std::size_t> ChooseOrNone(const Lines& lines, const MenuLayout& layout);
}  // namespace menu_detail

// Writes the menu's lines in the colours in force.
template <typename Menu>
void WriteChoices(const Menu& menu, int rowsDown = 0) {
  menu_detail::Write(menu_detail::LinesOf(menu), rowsDown);
}

// The keys of every line of the menu.
template <typename Menu>
std::string KeysOf(const Menu& menu) {
  return menu_detail::Keys(menu_detail::LinesOf(menu));
}

// The line that a key code chooses, or null.
template <typename Menu>
auto FindChoice(const Menu& menu, std::uint8_t code) -> decltype(std::data(menu)) {
  const std::optional<std::size_t> index = menu_detail::Find(menu_detail::LinesOf(menu), code);
  return index ? std::data(menu) + *index : nullptr;
}

// Shows the menu and waits for one of its keys; returns the value of the line
// chosen. Any other key gives the signal.
template <typename Menu>
auto Choose(const Menu& menu, const MenuLayout& layout = {}) {
  return std::data(menu)[menu_detail::Choose(menu_detail::LinesOf(menu), layout)].value;
}

// For a menu that goes back on any other key: the value chosen, or nothing.
template <typename Menu>
auto ChooseOrNone(const Menu& menu, const MenuLayout& layout = {}) {
  using Value = std::remove_cvref_t<decltype(std::data(menu)->value)>;
  const std::optional<std::size_t> index =
      menu_detail::ChooseOrNone(menu_detail::LinesOf(menu), layout);
  return index ? std::optional<Value>(std::data(menu)[*index].value) : std::nullopt;
}

}  // namespace screen_kit
