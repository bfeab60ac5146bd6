#include "kit/entry.h"

#include <algorithm>
#include <cstdint>

#include "kit/console.h"
#include "kit/numbers.h"
#include "kit/screen_kit.h"

namespace entry {
namespace {

using numbers::ParsedInteger;
using numbers::ParsedReal;
using numbers::ParseInteger;
using numbers::ParseReal;
using numbers::Real;
using numbers::WholePart;

constexpr std::size_t kNumberEntryLength = 20;
constexpr std::size_t kRealRunLength = 64;
constexpr std::size_t kIntegerRunLength = 32;
constexpr std::size_t kVolumeFieldWidth = 5;

std::string entryText;

// The line's run of non-blank characters, reading further lines while a line
// holds nothing but blanks.
std::string ReadRun(std::size_t limit, console::LineTakes takes) {
  for (;;) {
    const std::string line = console::ReadTypedLine(console::kLineLimit, takes);
    const auto isBlank = [](char c) { return static_cast<unsigned char>(c) <= 32; };
    const auto start = std::find_if_not(line.begin(), line.end(), isBlank);
    if (start == line.end()) continue;
    const auto end = std::find_if(start, line.end(), isBlank);
    std::string run(start, end);
    if (run.size() > limit) run.resize(limit);
    return run;
  }
}

}  // namespace

std::string ReadEntry(std::size_t maximum) {
  std::string line = console::ReadTypedLine(console::kLineLimit, console::LineTakes::kText);
  if (line.size() > maximum) line.resize(maximum);
  return line;
}

namespace {
// A typed line as an entry line keeps it: its first 20 characters, with a
// "0" put before a leading ".".
void KeepAsNumberEntry(std::string_view line) {
  entryText.assign(line.substr(0, kNumberEntryLength));
  if (!entryText.empty() && entryText.front() == '.') {
    entryText.insert(0, 1, '0');
    if (entryText.size() > kNumberEntryLength) entryText.pop_back();
  }
}
}  // namespace

void ReadNumberEntry() {
  KeepAsNumberEntry(console::ReadTypedLine(console::kLineLimit, console::LineTakes::kNumber));
}

const std::string& EntryText() { return entryText; }

ParsedReal ReadReal() { return ParseReal(ReadRun(kRealRunLength, console::LineTakes::kNumber)); }

ParsedInteger ReadInteger() {
  return ParseInteger(ReadRun(kIntegerRunLength, console::LineTakes::kNumber));
}

void Quit() { throw QuitToMainMenu{}; }

void QuitOnQuitLetter(std::uint8_t code) {
  if (IsQuitLetter(code)) Quit();
}

console::KeyCode ReadKeyPress() {
  console::KeyCode key = console::GetKey();
  while (key.isScanCode) key = console::GetKey();
  return key;
}

void Refuse(Signal signal) {
  if (signal == Signal::kBeep) {
    screen_kit::Beep();
  } else {
    console::WriteText(screen_kit::kBell);
  }
}

namespace {

// What one reading of a prompt gave: the value, the text it came from, and
// whether the reader could take it as a value at all.
struct Reading {
  Answer answer;
  bool readable = true;
  std::string typed;  // what was typed, for the note if it is refused
};

// A prompt whose bound admits a value below 0 takes a minus.
console::LineTakes TakesOfBound(const Bound& bound) {
  return bound.admits(-1) ? console::LineTakes::kSignedNumber : console::LineTakes::kNumber;
}

// An entry line, kept as ReadNumberEntry keeps it, its text read as a Real
// or as a whole number.
Reading ReadEntryLine(Reader reader, console::LineTakes takes) {
  Reading reading;
  Answer& answer = reading.answer;
  reading.typed = console::ReadTypedLine(console::kLineLimit, takes);
  KeepAsNumberEntry(reading.typed);
  answer.text = entryText;
  if (reader == Reader::kEntryLineWhole) {
    answer.value = static_cast<Real>(ParseInteger(answer.text).value);
    return reading;
  }
  const ParsedReal parsed = ParseReal(answer.text);
  answer.value = parsed.value;
  // Where 0 is a value like any other, a text that is not a number (1/150,
  // 5mg, 1,5) is refused rather than taken as the 0 it would count as.
  if (reader == Reader::kEntryLineExact) reading.readable = answer.text.empty() || parsed.isNumber;
  return reading;
}

// A number read straight from the typing: the first run of the line must be
// one in full.
Reading ReadDirect(Reader reader, console::LineTakes takes) {
  Reading reading;
  if (reader == Reader::kDirectInteger) {
    reading.typed = ReadRun(kIntegerRunLength, takes);
    const ParsedInteger parsed = ParseInteger(reading.typed);
    reading.answer.value = static_cast<Real>(parsed.value);
    reading.readable = parsed.isNumber;
  } else {
    reading.typed = ReadRun(kRealRunLength, takes);
    const ParsedReal parsed = ParseReal(reading.typed);
    reading.answer.value = parsed.value;
    reading.readable = parsed.isNumber;
  }
  return reading;
}

// The tally's five-column field. One character beyond it is read, so a longer
// entry is seen and refused; more than that is not echoed, so it never spills
// onto the rows below.
Reading ReadVolumeField(console::LineTakes takes) {
  Reading reading;
  Answer& answer = reading.answer;
  answer.text = console::ReadTypedLine(kVolumeFieldWidth + 1, takes);
  reading.typed = answer.text;
  const ParsedReal parsed = ParseReal(answer.text);
  answer.value = parsed.value;
  // Enter alone is 0, as the prompt bar says. Anything else must be a number
  // in full that fits the field, or the nurse would get a volume never typed.
  reading.readable =
      answer.text.size() <= kVolumeFieldWidth && (answer.text.empty() || parsed.isNumber);
  return reading;
}

Reading ReadWith(Reader reader, const Bound& bound) {
  const console::LineTakes takes = TakesOfBound(bound);
  switch (reader) {
    case Reader::kEntryLine:
    case Reader::kEntryLineExact:
    case Reader::kEntryLineWhole: return ReadEntryLine(reader, takes);
    case Reader::kDirectReal:
    case Reader::kDirectInteger: return ReadDirect(reader, takes);
    case Reader::kVolumeField: return ReadVolumeField(takes);
  }
  return {};
}

// What the prompt takes, in words: its bound's, and a field's length.
[[gnu::cold]] std::string TakesOf(const ValuePrompt& prompt) {
  std::string takes(prompt.accepts.words);
  if (prompt.reader == Reader::kVolumeField) {
    takes += ", up to " + std::to_string(kVolumeFieldWidth) + " characters";
  }
  return takes;
}

std::string pendingNote;

}  // namespace

// Refusals are rare beside the entries taken; their code stays apart from the
// code every entry runs, so that it is brought into memory only when needed.
[[gnu::cold]] std::string RefusalNote(std::string_view typed, std::string_view takes) {
  constexpr std::string_view kOpening = "Not accepted: ";
  constexpr std::string_view kType = "Type ";
  constexpr std::string_view kThenEnter = ", then Enter.";
  // Blanks before a number never matter, and are not shown; blanks after one
  // make it no number, and are named, since they cannot be seen.
  const std::size_t first = typed.find_first_not_of(' ');
  std::string_view what = typed.empty() ? "nothing typed" : "only blanks";
  std::string_view after;
  if (first != std::string_view::npos) {
    const std::size_t last = typed.find_last_not_of(' ');
    what = typed.substr(first, last - first + 1);
    if (last + 1 < typed.size()) after = " then a blank";
  }
  // The note is one row. Where it would be longer, the blank goes unnamed,
  // then the text is cut, and shown to be.
  constexpr std::size_t kRow = console::kColumns;
  const std::size_t rest = 2 + kType.size() + takes.size() + kThenEnter.size();
  std::string_view end = ". ";
  if (kOpening.size() + what.size() + after.size() + rest > kRow) after = {};
  if (kOpening.size() + what.size() + rest > kRow) {
    end = "... ";
    const std::size_t room = kRow - std::min(kRow, kOpening.size() + rest + 2);
    what = what.substr(0, room);
  }
  std::string note;
  for (const std::string_view part : {kOpening, what, after, end, kType, takes, kThenEnter}) {
    note += part;
  }
  if (note.size() > kRow) note.resize(kRow);
  return note;
}

[[gnu::cold]] void RefuseEntry(const ValuePrompt& prompt, std::string_view typed) {
  Refuse(prompt.signal);
  pendingNote = RefusalNote(typed, TakesOf(prompt));
  // An entry asked again in place keeps its screen, so the note shows at once;
  // on a cleared screen it shows once the prompt is drawn again.
  if (prompt.redraw == Redraw::kInPlace) {
    screen_kit::ShowRefusalNote(pendingNote);
    pendingNote.clear();
  }
}

Answer AskValue(const ValuePrompt& prompt) {
  for (;;) {
    if (prompt.redraw == Redraw::kClearedScreen) console::ClearScreen();
    if (prompt.draw) {
      prompt.draw();
    } else {
      screen_kit::WriteAt(1, 1, prompt.text);
    }
    if (!pendingNote.empty()) {
      screen_kit::ShowRefusalNote(pendingNote);
      pendingNote.clear();
    }
    Reading reading = ReadWith(prompt.reader, prompt.accepts);
    // A prompt may type its value in a colour of its own; the screen goes on in
    // the colours every screen returns to.
    screen_kit::WhiteOnBlack();

    Answer& answer = reading.answer;
    if (prompt.quits && answer.text.size() == 1) {
      QuitOnQuitLetter(static_cast<std::uint8_t>(answer.text[0]));
    }
    if (answer.text.size() == 1 && prompt.letters.find(answer.text[0]) != std::string_view::npos) {
      answer.letter = answer.text[0];
      answer.value = 0;
      return answer;
    }
    if (reading.readable && prompt.accepts.admits(answer.value)) return answer;
    RefuseEntry(prompt, reading.typed);
  }
}

Real AskValue(std::string_view text, Reader reader, Bound accepts, Signal signal) {
  return AskValue(ValuePrompt{.text = std::string(text),
                              .draw = {},
                              .reader = reader,
                              .accepts = accepts,
                              .signal = signal})
      .value;
}

namespace {

// The console's count of waits for a key when the tone for the last refused
// key press at a menu ended. While the count stays there, every key read was
// typed before that tone ended.
std::optional<unsigned long> waitsWhenToneEnded;

}  // namespace

std::uint8_t ReadChoice(std::string_view choices, Signal signal) {
  for (;;) {
    const console::KeyCode key = console::GetKey();
    const bool listed =
        key.code != 0 && choices.find(static_cast<char>(key.code)) != std::string_view::npos;
    if (listed && !key.isScanCode) return key.code;
    // The bell takes no time, but the tone does: a key held down or a paste
    // would queue one tone after another and keep the menu busy long after the
    // typing stopped. So a key press typed before the last tone ended (waiting
    // when it began, or typed while it sounded) is refused without a tone.
    if (signal == Signal::kBeep && waitsWhenToneEnded == console::KeyWaits()) continue;
    Refuse(signal);
    // The second code of an extended key is read next, with no wait between,
    // and has a tone of its own: the tone counts for the key press once both
    // have sounded.
    const bool secondCodePending = key.code == 0 && !key.isScanCode;
    if (signal == Signal::kBeep && !secondCodePending) waitsWhenToneEnded = console::KeyWaits();
  }
}

std::optional<std::uint8_t> ReadChoiceOrNone(std::string_view choices) {
  const console::KeyCode key = ReadKeyPress();
  const bool listed =
      key.code != 0 && choices.find(static_cast<char>(key.code)) != std::string_view::npos;
  if (listed) return key.code;
  return std::nullopt;
}

namespace menu_detail {

void Write(const Lines& lines, int rowsDown) {
  for (std::size_t i = 0; i < lines.count; ++i) {
    const Line line = lines.at(lines.menu, i);
    if (line.text.empty()) continue;
    screen_kit::WriteAt(line.column, line.row + rowsDown, line.text);
    screen_kit::OfferMenuLine(line.keys, line.column, line.row + rowsDown, line.text);
  }
}

std::string Keys(const Lines& lines) {
  std::string keys;
  for (std::size_t i = 0; i < lines.count; ++i) keys += lines.at(lines.menu, i).keys;
  return keys;
}

std::optional<std::size_t> Find(const Lines& lines, std::uint8_t code) {
  if (code == 0) return std::nullopt;
  for (std::size_t i = 0; i < lines.count; ++i) {
    if (lines.at(lines.menu, i).keys.find(static_cast<char>(code)) != std::string_view::npos) {
      return i;
    }
  }
  return std::nullopt;
}

namespace {
void Show(const Lines& lines, const MenuLayout& layout) {
  if (!layout.question.empty()) {
    if (!layout.keepsScreen) console::ClearScreen();
    screen_kit::WriteAt(1, 1 + layout.rowsDown, layout.question);
  }
  if (layout.drawMore != nullptr) layout.drawMore();
  Write(lines, layout.rowsDown);
  // A bar under a menu offers only the keys the menu takes: not the choice
  // bar's F10, which only the main menu takes.
  if (!layout.bar.empty()) screen_kit::ShowPromptBar(layout.bar, Keys(lines));
}
}  // namespace

std::size_t Choose(const Lines& lines, const MenuLayout& layout) {
  Show(lines, layout);
  return *Find(lines, ReadChoice(Keys(lines), layout.signal));
}

std::optional<std::size_t> ChooseOrNone(const Lines& lines, const MenuLayout& layout) {
  Show(lines, layout);
  const std::optional<std::uint8_t> code = ReadChoiceOrNone(Keys(lines));
  return code ? Find(lines, *code) : std::nullopt;
}

}  // namespace menu_detail

}  // namespace entry
