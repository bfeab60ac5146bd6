// The prompts every module shares: typed entries read as numbers, the value
// entry with its bounds and refusals, the key choice and the menus. Part of
// the kit (kit/), on the console, the numbers and the screen kit.
#pragma once

#include <cstdint>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include "kit/console.h"
#include "kit/numbers.h"
#include "kit/screen_kit.h"

namespace entry {

// One typed line, of which the first `maximum` characters are kept.
std::string ReadEntry(std::size_t maximum);
// ReadEntry(20) into EntryText, with a "0" put before a leading ".".
void ReadNumberEntry();
// The last line ReadNumberEntry read.
const std::string& EntryText();

// A free-form read of one number: blanks and empty lines are skipped, the run
// of characters up to the next blank is the number (the rest of the line is
// dropped). `isNumber` is false when the run is not a number in full.
numbers::ParsedReal ReadReal();
numbers::ParsedInteger ReadInteger();

// Raised where the user asks to quit a module; the main menu catches it, so a
// quit travels back from any depth of a module by this one way.
struct QuitToMainMenu {};
// The way a module is left for the main menu, from wherever it stands.
[[noreturn]] void Quit();
// The quit letter, "Q" or "q": as a key, or typed alone and entered, where a
// prompt bar offers it, it quits.
constexpr bool IsQuitLetter(std::uint8_t code) { return code == 'Q' || code == 'q'; }
void QuitOnQuitLetter(std::uint8_t code);

// The first code of a key pressed at this screen. The scan code that an
// extended key pressed at the screen before left pending is part of that key
// press, not an answer here, so it is passed over.
console::KeyCode ReadKeyPress();

// How a module signals a refused key or value: the console bell, or the tone
// of the enteral feedings.
enum class Signal { kBell, kBeep };
void Refuse(Signal signal);

// How a prompt reads its value.
enum class Reader {
  kEntryLine,       // ReadNumberEntry and ParseReal: text that is not a number is 0
  kEntryLineExact,  // ReadNumberEntry and ParseReal: Enter alone is 0, other text must be a number
  kEntryLineWhole,  // ReadNumberEntry and ParseInteger: text that is not a whole number is 0
  kDirectReal,      // ReadReal: a run that is not a number in full is refused
  kDirectInteger,   // ReadInteger: a run that is not a whole number in full is refused
  kVolumeField,     // a 5-column field: Enter alone is 0, other text must be a number that fits
};

// The bound a value must meet to be accepted, and what it takes in words, for
// the note a refusal shows ("a number above 0").
struct Bound {
  bool (*admits)(numbers::Real value);
  std::string_view words;
};
namespace bound {
inline constexpr Bound kAny{[](numbers::Real) { return true; }, "a number"};
inline constexpr Bound kAboveZero{[](numbers::Real value) { return value > 0; },
                                  "a number above 0"};
inline constexpr Bound kZeroOrMore{[](numbers::Real value) { return value >= 0; },
                                   "a number of 0 or more"};
// Ounces.
inline constexpr Bound kZeroOrMoreBelowSixteen{
    [](numbers::Real value) { return value >= 0 && value < 16; }, "a number from 0 to below 16"};
// The pounds of a weight in pounds and ounces.
inline constexpr Bound kWholeZeroOrMore{
    [](numbers::Real value) { return value >= 0 && value == numbers::WholePart(value); },
    "a whole number of 0 or more"};
// A whole number from 1 to 32767: the counts, denominators and heights that the
// modules keep in 16 bits, so a larger value is refused rather than wrapped.
inline constexpr Bound kWholeFromOne{[](numbers::Real value) {
                                       return value >= 1 && value <= 32767 &&
                                              value == numbers::WholePart(value);
                                     },
                                     "a whole number from 1 to 32767"};
}  // namespace bound

// Where a refused value is asked again: on a cleared screen (the prompt drawn
// anew at row 1), or in place (the prompt's drawing routine erases the typed text).
enum class Redraw { kClearedScreen, kInPlace };

// One prompt for one value. `draw` shows the prompt and leaves the cursor where
// the value is typed; when it is empty, `text` is written at row 1, column 1.
struct ValuePrompt {
  std::string text;
  std::function<void()> draw;
  Reader reader = Reader::kEntryLine;
  Bound accepts = bound::kAboveZero;
  Signal signal = Signal::kBell;
  Redraw redraw = Redraw::kClearedScreen;
  bool quits = false;             // a typed "q" or "Q" quits to the main menu
  std::string_view letters = "";  // whole-text letters handed back to the caller
};

struct Answer {
  numbers::Real value = 0;
  std::string text;  // the text as typed (for an entry line, as ReadNumberEntry keeps it)
  char letter = 0;   // one of the prompt's letters, typed on its own; then `value` is 0
};

// Shows the prompt, reads the value, and asks again, after the signal and with
// the refusal note, until the value meets the bound or one of the prompt's
// letters is typed.
Answer AskValue(const ValuePrompt& prompt);
// Refuses what was typed at a prompt as AskValue does: the signal, and a note
// on the screen's bottom row, until the next key, of what was refused and what
// the prompt takes. For a letter the prompt handed back but its caller cannot
// take there.
void RefuseEntry(const ValuePrompt& prompt, std::string_view typed);
// The note's text: "Not accepted: 8 hours. Type a number above 0, then Enter."
// It always fits the row.
std::string RefusalNote(std::string_view typed, std::string_view takes);
// The common prompt: the text at row 1 of a cleared screen, asked again there.
numbers::Real AskValue(std::string_view text, Reader reader, Bound accepts = bound::kAboveZero,
                       Signal signal = Signal::kBell);

// Waits for one of the listed key codes and returns it; any other key code
// gives the signal. The scan code that an extended key leaves pending is never
// a choice, even where it equals a listed code (Alt-N leaves 49, the code of "1").
// With the tone, a burst of refused keys costs one tone: a key press typed
// before the tone of an earlier refused one ended is refused with no tone of
// its own, and a listed key behind them is taken at once. Both codes of one
// extended key keep a tone each.
std::uint8_t ReadChoice(std::string_view choices, Signal signal = Signal::kBell);

// For a menu that goes back on any other key: one key code, returned when it is
// listed, nothing otherwise. A scan code left pending by a key pressed on the
// screen before is not a key press of this menu, so it is passed over.
std::optional<std::uint8_t> ReadChoiceOrNone(std::string_view choices);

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

// How a menu is shown: its question, if it has one, at column 1 of its first
// row on a cleared screen (or over what the screen shows, where it keeps it);
// the screen's other texts; every line moved down by `rowsDown` rows; then the
// prompt bar, if there is one. A refused key gives the signal.
struct MenuLayout {
  std::string_view question = {};
  void (*drawMore)() = nullptr;
  std::string_view bar = {};
  Signal signal = Signal::kBell;
  int rowsDown = 0;
  bool keepsScreen = false;
};
// The menus under the choice bar, and a module's own menu, which goes back on
// any other key.
inline constexpr MenuLayout kUnderChoiceBar{.bar = screen_kit::kChoiceBarText};
inline constexpr MenuLayout kUnderChoiceOrMainMenuBar{.bar = screen_kit::kChoiceOrMainMenuBarText};
// A question on a cleared screen, the menu under it and the choice bar.
constexpr MenuLayout QuestionUnderChoiceBar(std::string_view question,
                                            void (*drawMore)() = nullptr) {
  return {.question = question, .drawMore = drawMore, .bar = screen_kit::kChoiceBarText};
}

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

}  // namespace entry
