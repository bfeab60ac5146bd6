/*
 * Drawing and text helpers that place boxes, notes, prompt bars and result screens on the console
 * by cursor position and colour scheme. Prompt bars and menu lines are also read back as text: the
 * key names between angle brackets and the words around them are picked out and passed to
 * console::OfferKey with the place where they stand. A result screen is built in two steps: each
 * ResultLine turns its figure into text when it is constructed, and ShowResult then measures the
 * labels, writes the visible lines and hands over to the layout's closing prompt. The colours in
 * force are shared console state, so the helpers that set a scheme of their own go back to white
 * on black instead of the colours they found.
 */
#include "kit/screen_kit.h"

#include <algorithm>
#include <vector>

#include "kit/console.h"
#include "kit/numbers.h"

namespace screen_kit {
namespace {

using namespace colour;

std::string doseUnit;

void Scheme(int text, int background) {
  console::SetForeground(text);
  console::SetBackground(background);
}

}  // namespace

// Callers read and assign through this reference, so a change made by one module is seen by every
// later reader.
std::string& DoseUnit() { return doseUnit; }

void WriteReal(numbers::Real value, int width, int decimals) {
  console::WriteText(numbers::FixedText(value, decimals), width);
}

void WriteAt(int column, int row, std::string_view text) {
  console::MoveCursor(column, row);
  console::WriteText(text);
}

// The reset to white on black also reaches the next text: one without a scheme that follows one
// with a scheme shows in white on black, not in the colours in force before the call.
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
  // Left 10 and right 20 give a rule of 9 characters, so with its corners the row fills columns 10
  // to 20. The right edge must lie beyond the left one, since a negative length would turn into a
  // huge size here.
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

void WriteYellowShortRule() {
  // Only the text colour is set, so the rule is drawn on whatever background is in force.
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

namespace {

bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// The words from `from` to the end of the phrase: the next full stop, comma,
// bracket, key name or run of two blanks.
std::string_view PhraseFrom(std::string_view text, std::size_t from) {
  // At the last character substr gives one character, which never equals two blanks, so a single
  // blank at the end is stepped over here and trimmed below. `from` may equal the text's length,
  // giving an empty phrase, but not exceed it.
  std::size_t end = from;
  while (end < text.size() && text.substr(end, 2) != "  " &&
         std::string_view(".,[]<").find(text[end]) == std::string_view::npos) {
    ++end;
  }
  std::string_view phrase = text.substr(from, end - from);
  // In "Exit to DOS ]" the scan stops at the bracket, and the blank before it is dropped here.
  while (!phrase.empty() && (phrase.back() == ' ' || phrase.back() == '#')) {
    phrase.remove_suffix(1);
  }
  return phrase;
}

// What follows a key's name: "to Exit to DOS" gives "Exit to DOS".
std::string_view WordsAfter(std::string_view text, std::size_t from) {
  // The joint must stand directly at `from`; otherwise the result is empty. It is also empty when
  // another key name follows the joint, as in "<Q> to <Q>uit", because the phrase then stops at
  // once on the "<".
  for (const std::string_view joint : {" to ", " for "}) {
    if (text.substr(from, joint.size()) == joint) return PhraseFrom(text, from + joint.size());
  }
  return {};
}

// The words of a menu line: its text without the key names that stand alone,
// and with the rest of a word a name starts: "<2>  Drug Dosages" gives "Drug
// Dosages", "-- If <K>ilograms, press <K>" gives "If Kilograms".
std::string MenuWords(std::string_view text) {
  std::string words;
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t close = text.substr(i).starts_with('<') ? text.find('>', i) : text.npos;
    // A distance of 7 just admits "<Return>", with its six letters. A "<" with no ">" that near is
    // copied as ordinary text.
    if (close != text.npos && close - i <= 7) {
      if (close + 1 < text.size() && IsLetter(text[close + 1])) {
        words += text.substr(i + 1, close - i - 1);
      }
      i = close + 1;
    } else {
      words += text[i++];
    }
  }
  const auto cut = [&](std::string_view tail) {
    if (words.ends_with(tail)) words.erase(words.size() - tail.size());
  };
  while (!words.empty() && words.back() == ' ') words.pop_back();
  // The blanks at the end have to go first, or the text would not end in the tail to cut: "-- If
  // Kilograms, press " loses its blank, then ", press", and then its leading dashes.
  cut(", press");
  const std::size_t first = words.find_first_not_of("- ");
  words.erase(0, first == std::string::npos ? words.size() : first);
  std::string single;
  // Keeps one blank of each run, which closes the gaps left where key names were taken out.
  for (const char c : words) {
    if (c != ' ' || (!single.empty() && single.back() != ' ')) single += c;
  }
  return single;
}

}  // namespace

void OfferMenuLine(std::string_view keys, int column, int row, std::string_view text) {
  if (text.empty() || keys.empty()) return;
  char key = keys.front();
  // The keys hold a choice's accepted characters, such as "Mm"; the first stands for them all and
  // is offered as a capital.
  if (key >= 'a' && key <= 'z') key = static_cast<char>(key - 'a' + 'A');
  // A line that is its key alone ("1.") has no words of its own.
  std::string words = MenuWords(text);
  if (words == std::string(1, key) || words == std::string(1, key) + ".") words.clear();
  console::OfferKey({.key = std::string(1, key),
                     .words = words,
                     .column = column,
                     .row = row,
                     .width = static_cast<int>(text.size())});
}

namespace {

// A key a bar's text names between angle brackets: "<Q>", "<Return>", "<F10>".
struct NamedKey {
  // A view into the bar's text, so the text must outlive the NamedKey.
  std::string_view name;
  std::size_t at;     // where its "<" stands in the text
  std::size_t width;  // "<" to ">"
};

std::vector<NamedKey> KeysNamedIn(std::string_view text) {
  std::vector<NamedKey> keys;
  for (std::size_t open = text.find('<'); open != text.npos; open = text.find('<', open + 1)) {
    const std::size_t close = text.find('>', open);
    if (close != text.npos && close - open <= 7) {
      keys.push_back({text.substr(open + 1, close - open - 1), open, close - open + 1});
    }
  }
  return keys;
}

// What a named key does, in the bar's words: the word it starts ("<Q>uit")
// where it starts one, and else the words after its first place ("<F10> to
// Exit to DOS").
std::string WordsOfKey(std::string_view text, std::span<const NamedKey> keys,
                       std::string_view name) {
  std::string after;
  bool first = true;
  for (const NamedKey& key : keys) {
    if (key.name != name) continue;
    const std::size_t end = key.at + key.width;
    if (end < text.size() && IsLetter(text[end])) {
      // A word started by the key wins wherever it stands, even after an earlier mention. In
      // "Enter <C> to <C>orrect" the first place yields nothing and the second gives "Correct".
      return std::string(name) + std::string(PhraseFrom(text, end));
    }
    if (first) after = WordsAfter(text, end);
    first = false;
  }
  return after;
}

// Whether the screen takes a named key: every key, when it names none it
// takes; otherwise a key of one character among them, in either case.
bool TakesKey(std::optional<std::string_view> takes, std::string_view name) {
  // No value and an empty text differ: without a value every named key passes, while an empty text
  // lets none through.
  if (!takes) return true;
  // Names such as "F10" and "Return" are refused whenever the screen states its keys.
  if (name.size() != 1) return false;
  const char key = name.front();
  // Flipping bit 0x20 swaps the case of an ASCII letter, 'Q' (0x51) and 'q' (0x71). Other
  // characters are left alone, since the flip would turn them into unrelated ones.
  const char other = IsLetter(key) ? static_cast<char>(key ^ 0x20) : key;
  return takes->find(key) != takes->npos || takes->find(other) != takes->npos;
}

// "Any Key" or "Any Other Key" on a bar: Enter stands for it.
void OfferAnyKey(int column, int row, std::string_view text) {
  for (const std::string_view any : {"Any Other Key", "Any Key"}) {
    const std::size_t at = text.find(any);
    if (at == text.npos) continue;
    // For "[ Press Any Key to Continue ]" on a bar at column 1, the phrase starts at offset 8, so
    // Enter is offered at column 9, 7 wide, with the word "Continue".
    console::OfferKey({.key = "Enter",
                       .words = std::string(WordsAfter(text, at + any.size())),
                       .column = column + static_cast<int>(at),
                       .row = row,
                       .width = static_cast<int>(any.size()),
                       .onBar = true});
    return;
  }
}

}  // namespace

void OfferBarKeys(int column, int row, std::string_view text,
                  std::optional<std::string_view> takes) {
  const std::vector<NamedKey> keys = KeysNamedIn(text);
  // A key named twice is offered at both places with the same words: both "<Q>" in "<Q> to <Q>uit"
  // carry "Quit".
  for (const NamedKey& key : keys) {
    if (!TakesKey(takes, key.name)) continue;
    console::OfferKey({.key = key.name == "Return" ? "Enter" : std::string(key.name),
                       .words = WordsOfKey(text, keys, key.name),
                       .column = column + static_cast<int>(key.at),
                       .row = row,
                       .width = static_cast<int>(key.width),
                       .onBar = true});
  }
  // This offer is not filtered by `takes`, so a menu's bar that names "Any Other Key" still offers
  // Enter.
  OfferAnyKey(column, row, text);
}

void ShowPromptBar(std::string_view text, std::optional<std::string_view> takes) {
  // Clearing first removes the rest of a longer earlier bar and leaves the cursor at column 1,
  // where the text then starts.
  ClearFrom(1, kPromptRow);
  console::WriteText(text);
  OfferBarKeys(1, kPromptRow, text, takes);
}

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

[[gnu::cold]] void ShowRefusalNote(std::string_view note) {
  console::ShowUntilNextKey(kNoteRow, note,
                            console::MakeAttribute(colour::kYellow, colour::kBlack));
}

void Beep() {
  console::StartTone(220);
  console::Pause(200);
  console::StopTone();
}

std::string FigureText(const Figure& figure) {
  switch (figure.shown) {
    case Shown::kAsTyped: return numbers::TypedText(figure.value, figure.decimals);
    case Shown::kAmount:
      return numbers::AmountText(figure.value, figure.decimals, figure.leastDecimals);
    case Shown::kFixed: break;
  }
  // Reached by kFixed; `leastDecimals` has no effect here or on a typed value.
  return numbers::FixedText(figure.value, figure.decimals);
}

Figure AmountAsFineAs(numbers::Real value, const Figure& beside) {
  Figure figure = Amount(value, 0);
  // The decimals are counted in the text as shown, not taken from the figure's own setting: a
  // typed 0.05 with 1 decimal shows "0.05" and so asks for 2.
  figure.leastDecimals = numbers::DecimalsOf(FigureText(beside));
  return figure;
}

namespace {

int LabelWidth(std::span<const ResultLine> lines, int atLeast) {
  int width = atLeast;
  for (const ResultLine& line : lines) {
    // Hidden lines and lines without a label do not widen the column. A longest label of 25
    // characters gives 26, so at least one blank stands before the colon.
    if (line.shown && !line.label.empty())
      width = std::max(width, static_cast<int>(line.label.size()) + 1);
  }
  return width;
}

}  // namespace

// The figure becomes text here, and only the text is kept.
ResultLine::ResultLine(std::string_view label, Figure figure, std::string_view unit)
    : label(label), value(FigureText(figure)), unit(unit) {}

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
  // The empty text is spelled out as a string_view because a bare {} would fit several
  // constructors.
  ResultLine line({}, std::string_view());
  line.rule = rule;
  return line;
}

void ShowResult(std::span<const ResultLine> lines, const ResultLayout& layout) {
  const int labelWidth = LabelWidth(lines, layout.labelWidth);
  console::ClearScreen();
  int row = 1;
  for (const ResultLine& line : lines) {
    // A hidden line is skipped before the row advances, so it leaves no gap.
    if (!line.shown) continue;
    // Each line is placed afresh, so it does not matter where a rule writer left the cursor. With
    // two rows to a line, the twelfth stands on row 23, the last above the prompt bar.
    console::MoveCursor(1, row);
    if (line.rule != nullptr) {
      line.rule();
    } else {
      if (!line.label.empty()) {
        console::WriteText(line.label);
        // LabelWidth counted this label too, so the difference is at least 1 and cannot go
        // negative.
        console::WriteText(std::string(labelWidth - line.label.size(), ' ') + ":  ");
      }
      console::WriteText(line.value);
      if (!line.unit.empty()) console::WriteText(" " + line.unit);
    }
    row += 2;
  }
  // Called without a check, so a layout must always name a closing function. The default one waits
  // for a key and then clears the result.
  layout.closing();
}

}  // namespace screen_kit
