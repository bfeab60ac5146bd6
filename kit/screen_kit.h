// What every screen shares: the colour schemes, the rule strings of
// box-drawing characters, the rule writers, the prompt bars, the tone and the
// result screen. Part of the kit (kit/), on the console and the numbers.
#pragma once

#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "kit/numbers.h"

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

// The fixed-point text of a number at the cursor, with spaces in front when it
// is narrower than `width`.
void WriteReal(numbers::Real value, int width, int decimals);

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
// A box of single or double lines, from its top left corner to its bottom
// right one, its inside blank, in the colours in force.
enum class BoxLines { kSingle, kDouble };
struct Box {
  int left;
  int top;
  int right;
  int bottom;
  BoxLines lines = BoxLines::kSingle;
};
void DrawBox(const Box& box);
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
// A bar of the caller's own text. Under a menu, `takes` are the menu's keys:
// a key the bar names that is not among them gets no offer (see OfferBarKeys).
void ShowPromptBar(std::string_view text, std::optional<std::string_view> takes = std::nullopt);
// Offers the keys a bar's text at a place names (console::OfferKey): each
// "<Q>", "<Return>" or "<F10>" with the words it goes with ("<Q>uit",
// "<F10> to Exit to DOS"), and Enter for "Any Key" or "Any Other Key".
// ShowPromptBar does this itself. Given the keys a screen takes (a menu's,
// either case), a named key not among them is not offered: the choice bar
// names F10, which only the main menu takes.
void OfferBarKeys(int column, int row, std::string_view text,
                  std::optional<std::string_view> takes = std::nullopt);
// Offers the key of a menu line at its place, with the line's words: "<2>  Drug
// Dosages" offers 2 with "Drug Dosages". The menus do this for every line.
void OfferMenuLine(std::string_view keys, int column, int row, std::string_view text);
void ZeroOrQuitBar();
void ZeroCorrectOrQuitBar();

// The row below the prompt bar, blank on every screen: a refused entry's note
// shows there until the next key, so that a refusal is seen as well as heard.
inline constexpr int kNoteRow = 25;
void ShowRefusalNote(std::string_view note);

// The error signal of the enteral feedings: a 220 hertz tone for 200 ms.
void Beep();

// How a figure of a result screen takes its decimals.
enum class Shown {
  kFixed,    // exactly its decimals: counts and whole figures
  kAsTyped,  // a value the nurse typed: more decimals where they show it as typed
  kAmount,   // an amount to give, set or convert: more where needed for two significant digits
};

// A number of a result screen, shown with its decimals by its rule.
struct Figure {
  numbers::Real value = 0;
  int decimals = 0;
  Shown shown = Shown::kFixed;
  int leastDecimals = 0;  // an amount's decimals at least, their ending zeros dropped
};
// The figures by their rules: a value typed, an amount worked out, a count.
constexpr Figure Typed(numbers::Real value, int decimals) {
  return {value, decimals, Shown::kAsTyped};
}
constexpr Figure Amount(numbers::Real value, int decimals) {
  return {value, decimals, Shown::kAmount};
}
constexpr Figure Count(numbers::Real value) { return {value, 0, Shown::kFixed}; }
// An amount shown beside a typed figure it is never more than, at least as
// finely as that figure shows: a rounding can then make it equal to that
// figure, never larger.
Figure AmountAsFineAs(numbers::Real value, const Figure& beside);
// The figure's text, as a result screen or a prompt shows it.
std::string FigureText(const Figure& figure);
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
  bool shown = true;  // a line of some screens only: when false, it takes no row
};
// The line on the screens where `shown` holds, and no row on the others.
inline ResultLine ShownIf(bool shown, ResultLine line) {
  line.shown = shown;
  return line;
}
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
void ShowResult(std::span<const ResultLine> lines, const ResultLayout& layout = {});
inline void ShowResult(std::initializer_list<ResultLine> lines, const ResultLayout& layout = {}) {
  ShowResult(std::span(lines.begin(), lines.size()), layout);
}

}  // namespace screen_kit
