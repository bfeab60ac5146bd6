/*
 * Puts texts, boxes, prompt bars and result screens on the console, building the larger pieces
 * from a few small writers. Boxes, barred rows and notes all go through WriteFramedRow, and the
 * prompt bars through ShowPromptBar. For a result screen, the ResultLine constructors turn figures
 * into text first, then ShowResult lays the lines out and calls the layout's closing prompt. The
 * cursor and the colours in force are shared by all these routines, so a writer that changes the
 * text colour puts white or brightness back afterwards.
 */
#include "shell/kit/screen_kit.h"

#include <algorithm>

#include "shell/kit/console.h"
#include "shell/kit/numbers.h"

namespace screen_kit {
namespace {

using namespace colour;

std::string doseUnit;

void Scheme(int text, int background) {
  console::SetForeground(text);
  console::SetBackground(background);
}

}  // namespace

// Gives out the one shared string itself, so a text assigned through the reference is what later
// callers read.
std::string& DoseUnit() { return doseUnit; }

void WriteReal(numbers::Real value, int width, int decimals) {
  console::WriteText(numbers::FixedText(value, decimals), width);
}

void WriteAt(int column, int row, std::string_view text) {
  console::MoveCursor(column, row);
  console::WriteText(text);
}

// A text without a scheme takes whatever is in force at its turn: after a text with a scheme that
// is white on black, not the colours the caller had set before the call.
void WriteTexts(std::span<const PlacedText> texts, int rowsDown) {
  for (const PlacedText& placed : texts) {
    if (placed.scheme != nullptr) placed.scheme();
    WriteAt(placed.column, placed.row + rowsDown, placed.text);
    if (placed.scheme != nullptr) WhiteOnBlack();
  }
}

void ClearFrom(int column, int row) {
  console::MoveCursor(column, row);
  console::ClearToLineEnd();
}

void WriteFramedRow(int column, int row, char left, std::string_view text, char right) {
  console::MoveCursor(column, row);
  console::WriteText(left);
  console::WriteText(text);
  console::WriteText(right);
}

void DrawBox(const Box& box) {
  const bool single = box.lines == BoxLines::kSingle;
  // The rule fills the columns between the corners: left 10 and right 20 give 9 characters, 11
  // columns with the corners. `right` must be greater than `left`, or the negative length turns
  // into a huge size in the cast.
  const std::string rule(static_cast<std::size_t>(box.right - box.left - 1),
                         single ? glyph::kSingleHorizontal : glyph::kDoubleHorizontal);
  const char side = single ? glyph::kSingleVertical : glyph::kDoubleVertical;
  WriteFramedRow(box.left, box.top, single ? glyph::kSingleTopLeft : glyph::kDoubleTopLeft, rule,
                 single ? glyph::kSingleTopRight : glyph::kDoubleTopRight);
  const std::string inside(rule.size(), ' ');
  for (int row = box.top + 1; row < box.bottom; ++row) {
    WriteFramedRow(box.left, row, side, inside, side);
  }
  WriteFramedRow(box.left, box.bottom, single ? glyph::kSingleBottomLeft : glyph::kDoubleBottomLeft,
                 rule, single ? glyph::kSingleBottomRight : glyph::kDoubleBottomRight);
}

void WriteBarredRow(int column, int row, std::string_view text, char bar) {
  WriteFramedRow(column, row, bar, text, bar);
}

void WriteNotes(int column, std::span<const NoteRow> notes) {
  for (const NoteRow& note : notes) WriteBarredRow(column, note.row, note.text);
}

void WhiteOnMagenta() { Scheme(kWhite, kMagenta); }
void WhiteOnGreen() { Scheme(kWhite, kGreen); }
void YellowOnBlue() { Scheme(kYellow, kBlue); }
void WhiteOnRed() { Scheme(kWhite, kRed); }
void WhiteOnBlack() { Scheme(kWhite, kBlack); }

void WriteHighlighted(std::string_view text) {
  WhiteOnMagenta();
  console::WriteText(text);
  WhiteOnBlack();
}

// Sets the text colour alone, so the rule stands on the background in force; the background
// becomes black after it.
void WriteYellowShortRule() {
  console::SetForeground(kYellow);
  console::WriteText(SingleRule5);
  WhiteOnBlack();
}

void WriteBlueRuleLine() {
  console::SetForeground(kBlue);
  console::WriteText(SingleRule78);
  console::EndLine();
  WhiteOnBlack();
}

void WriteDashedRuleLine() {
  console::DimForeground();
  console::WriteText(DashedRule78);
  console::EndLine();
  console::BrightenForeground();
}

void ShowPromptBar(std::string_view text) {
  ClearFrom(1, kPromptRow);
  console::WriteText(text);
}

// Takes a single key code, so the scan code of an extended key stays pending for the next reader.
void PressAnyKeyBar() {
  ShowPromptBar("[ Press Any Key to Continue ]");
  console::GetKey();
  console::ClearScreen();
}

void ZeroOrQuitBar() {
  ShowPromptBar("[ Press <Return> to Enter Zero (0).  Enter <Q> to <Q>uit ]");
}
void ZeroCorrectOrQuitBar() {
  ShowPromptBar("[ Press <Return> to Enter Zero.  Enter <C> to <C>orrect, <Q> to Quit ]");
}

void Beep() {
  console::StartTone(220);
  console::Pause(200);
  console::StopTone();
}

// 0.124 with 0 decimals shows 0.12 as an amount but 0 when fixed.
std::string FigureText(const Figure& figure) {
  switch (figure.shown) {
    case Shown::kAsTyped: return numbers::TypedText(figure.value, figure.decimals);
    case Shown::kAmount: return numbers::AmountText(figure.value, figure.decimals);
    case Shown::kFixed: break;
  }
  return numbers::FixedText(figure.value, figure.decimals);
}

namespace {

// Hidden lines and lines without a label do not widen the column. Shown labels of 4 and 11
// characters give 12, or 20 when `atLeast` is 20.
int LabelWidth(std::span<const ResultLine> lines, int atLeast) {
  int width = atLeast;
  for (const ResultLine& line : lines) {
    if (line.shown && !line.label.empty())
      width = std::max(width, static_cast<int>(line.label.size()) + 1);
  }
  return width;
}

}  // namespace

ResultLine::ResultLine(std::string_view label, Figure figure, std::string_view unit)
    : label(label), value(FigureText(figure)), unit(unit) {}

// The first unit becomes part of the value text; the second stays in `unit`, which ShowResult
// writes after the value.
ResultLine::ResultLine(std::string_view label, const TwoFigures& figures, std::string_view unit)
    : label(label),
      value(FigureText(figures.first) + " " + std::string(figures.firstUnit) + " or " +
            FigureText(figures.second)),
      unit(unit) {}

ResultLine::ResultLine(std::string_view label, std::string_view text, std::string_view unit)
    : label(label), value(text), unit(unit) {}

ResultLine::~ResultLine() = default;

ResultLine ResultLine::Sentence(std::string_view text) { return ResultLine({}, text); }

ResultLine ResultLine::Rule(void (*rule)()) {
  // The explicit string_view selects the text constructor; the empty label and value are not
  // written, as ShowResult draws the rule instead.
  ResultLine line({}, std::string_view());
  line.rule = rule;
  return line;
}

void ShowResult(std::span<const ResultLine> lines, const ResultLayout& layout) {
  const int labelWidth = LabelWidth(lines, layout.labelWidth);
  console::ClearScreen();
  int row = 1;
  for (const ResultLine& line : lines) {
    // A hidden line is skipped before the row advances, so it leaves no gap: with the second of
    // three lines hidden, the others stand on rows 1 and 3.
    if (!line.shown) continue;
    console::MoveCursor(1, row);
    if (line.rule != nullptr) {
      line.rule();
    } else {
      if (!line.label.empty()) {
        console::WriteText(line.label);
        // LabelWidth leaves at least one blank past each shown label, so this unsigned subtraction
        // cannot wrap. With a width of 12, a label of 4 gets 8 blanks and its value starts at
        // column 16.
        console::WriteText(std::string(labelWidth - line.label.size(), ' ') + ":  ");
      }
      console::WriteText(line.value);
      if (!line.unit.empty()) console::WriteText(" " + line.unit);
    }
    // The twelfth shown line lands on row 23, the last one above the prompt bar's row 24.
    row += 2;
  }
  layout.closing();
}

}  // namespace screen_kit
