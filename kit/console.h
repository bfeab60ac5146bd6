// The program's one text console: 80 by 25 cells of code page 437 characters,
// a cursor and the attribute that every write uses, keys, edited line input,
// the bell and the tone.
//
// The console knows nothing of terminals. Everything that leaves the program or
// comes into it passes through a `console::Device`: the terminal back end
// (terminal/terminal.h), the Windows console's (windows/windows_console.h), the
// browser page's (web/page.cpp) or the scripted device of the tests
// (tests/scripted_console.h).
//
// kit/ is the bottom layer, the one every module builds on: this console, the
// numbers (numbers.h), the screen kit (screen_kit.h) and the prompts and menus
// (entry.h). It includes nothing from any other folder of the program, and
// each of its files only those below it.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace console {

inline constexpr int kColumns = 80;
inline constexpr int kRows = 25;

// Attribute byte: bits 0-3 text colour, bits 4-6 background, bit 7 blink.
// Colours: 0 black, 1 blue, 2 green, 3 cyan, 4 red, 5 magenta, 6 brown,
// 7 light grey, 8 dark grey, 9-13 the light forms of 1-5, 14 yellow, 15 white.
using Attribute = std::uint8_t;

constexpr int TextColourOf(Attribute a) { return a & 0x0F; }
constexpr int BackgroundOf(Attribute a) { return (a >> 4) & 0x07; }
constexpr bool BlinkOf(Attribute a) { return (a & 0x80) != 0; }
constexpr Attribute MakeAttribute(int text, int background, bool blink = false) {
  return static_cast<Attribute>((text & 0x0F) | ((background & 0x07) << 4) | (blink ? 0x80 : 0));
}

struct Cell {
  std::uint8_t character = ' ';
  Attribute attribute = MakeAttribute(7, 0);
  friend bool operator==(const Cell&, const Cell&) = default;
};

// What the screen shows: every cell, where the cursor stands (1-based), and the
// attribute in force, in which text typed at the cursor is echoed.
struct Frame {
  std::array<Cell, kColumns * kRows> cells{};
  int cursorColumn = 1;
  int cursorRow = 1;
  Attribute attribute = MakeAttribute(7, 0);

  Cell& At(int column, int row) { return cells[(row - 1) * kColumns + (column - 1)]; }
  const Cell& At(int column, int row) const { return cells[(row - 1) * kColumns + (column - 1)]; }
};

// One key press as the keyboard gives it: a character code, or, when `code`
// is 0, an extended key (function or cursor key, Alt with a key) and its scan code.
//
// A terminal sends Alt with a key as Escape and the key's character together,
// which is also what Escape pressed quickly before a key looks like. Such a key
// carries that character in `afterEscape` (as the character alone would be
// read: Backspace as 8, Enter as 13), so that where Alt means nothing, in a
// typed line, it counts as the Escape key and then the character, and no key
// typed is lost.
struct Key {
  std::uint8_t code = 0;
  std::uint8_t scan = 0;
  std::uint8_t afterEscape = 0;
  friend bool operator==(const Key&, const Key&) = default;
};

// Scan codes of the extended keys.
namespace scan {
inline constexpr std::uint8_t F1 = 59;  // F1..F10 are 59..68
inline constexpr std::uint8_t F10 = 68;
inline constexpr std::uint8_t F11 = 133;
inline constexpr std::uint8_t F12 = 134;
inline constexpr std::uint8_t Home = 71;
inline constexpr std::uint8_t Up = 72;
inline constexpr std::uint8_t PageUp = 73;
inline constexpr std::uint8_t Left = 75;
inline constexpr std::uint8_t Right = 77;
inline constexpr std::uint8_t End = 79;
inline constexpr std::uint8_t Down = 80;
inline constexpr std::uint8_t PageDown = 81;
inline constexpr std::uint8_t Insert = 82;
inline constexpr std::uint8_t Delete = 83;
inline constexpr std::uint8_t ShiftTab = 15;
}  // namespace scan

// The seam between the console and the outside world.
class Device {
 public:
  virtual ~Device() = default;
  // Shows the frame. Called before every wait for a key, before a pause and at exit.
  virtual void Present(const Frame& frame) = 0;
  // The next key press. With `wait` false, returns nothing at once when no key is
  // ready; with `wait` true, blocks until one is.
  virtual std::optional<Key> ReadKey(bool wait) = 0;
  virtual void Bell() = 0;
  virtual void StartTone(int hertz) = 0;
  virtual void StopTone() = 0;
  virtual void Pause(int milliseconds) = 0;
  // The key that ends the program from where it waits for a key now, or
  // nothing while no key does. A device that cannot show the screen for a
  // while (a window too small for it) takes no key meanwhile but this one, so
  // that the way out of the program stays open; one that has the terminal to
  // give back can get ready to be quick when it reads it. Devices that can
  // always show the screen need not care.
  virtual void SetWayOut(std::optional<Key> /*key*/) {}
};

// Puts the console on a device with a fresh state: a blank screen in light grey
// on black, the cursor at column 1, row 1, no key pending, no earlier line.
void Attach(Device& device);
// Sends the screen as it stands to the device.
void Flush();
// The screen as it stands, for whoever needs to look (the tests, a repaint).
const Frame& Screen();

void ClearScreen();
// How many times the screen has been cleared since the program started: a new
// screen, for a device that shows the screen in a view of its own (the
// browser page's lines, which open each new screen at its top).
unsigned long ScreensCleared();
void ClearToLineEnd();
void MoveCursor(int column, int row);
int CursorColumn();
int CursorRow();

void SetForeground(int colour);
void SetBackground(int colour);
void DimForeground();
void BrightenForeground();
Attribute CurrentAttribute();

// Shows a text on a row from column 1 until the next key press, when the row
// comes back as it was; a cleared screen ends it too. Nothing scrolls, and the
// cursor and the attribute in force stay as they were: the note a refusal
// leaves on the bottom row while the prompt waits again.
void ShowUntilNextKey(int row, std::string_view text, Attribute attribute);

void WriteText(std::string_view text, int width = 0);
void WriteText(char character, int width = 0);
void WriteText(long number, int width = 0);
inline void WriteText(int number, int width = 0) { WriteText(static_cast<long>(number), width); }
void EndLine();

// A key code as `GetKey` gives it. `isScanCode` tells that the code is the
// scan code an extended key left pending, not a key of its own.
struct KeyCode {
  std::uint8_t code = 0;
  bool isScanCode = false;
};

bool KeyWaiting();
KeyCode GetKey();
// How many times, since the program started, the console has waited for a
// key press because none had been typed ahead. A key read while the count is
// still what it was at some moment had been typed by then.
unsigned long KeyWaits();
// Reads and drops every key code that can be read at once.
void DiscardWaitingKeys();

// What the prompt reading a typed line takes: any text, a number, or a number
// that may be negative. The line itself keeps any character either way; this
// is for a device that offers keys for the line (the browser page's keypad,
// and the kind of keyboard a touch screen opens).
enum class LineTakes { kText, kNumber, kSignedNumber };

// Edited line input with echo at the cursor. Returns the characters kept, up
// to 126 or a smaller `limit`; characters beyond it are neither kept nor echoed.
inline constexpr std::size_t kLineLimit = 126;
std::string ReadTypedLine(std::size_t limit = kLineLimit, LineTakes takes = LineTakes::kText);

// The line ReadTypedLine is reading, while it waits for a key: the characters
// kept so far, the most it keeps and what its prompt takes. Nothing when no
// line is being typed. For a device that shows the typed text elsewhere too
// (the browser page's text field).
struct TypedLine {
  std::string_view text;
  std::size_t limit = kLineLimit;
  LineTakes takes = LineTakes::kText;
};
std::optional<TypedLine> LineBeingTyped();

void StartTone(int hertz);
void StopTone();
void Pause(int milliseconds);

// Tells the device which key, if any, ends the program from here (see Device).
void SetWayOut(std::optional<Key> key);

// A key the screen offers, as the screen's table of choices or its prompt bar
// names it: a device that can show such keys as things to tap (the browser's)
// reads them at Present; the terminal has no use for them.
struct KeyOffer {
  std::string key;    // the key's name: "1", "Q", "Enter", "F10"
  std::string words;  // what it does, "Drug Dosages", "Quit"; may be empty
  int column = 1;     // where the key is shown (1-based): a menu's line, a bar's "<Q>"
  int row = 1;
  int width = 0;
  bool onBar = false;  // named on a prompt bar, whose text stays as it is
};
// Records a key the screen offers at the place just written. An offer at the
// same place before it goes; so does every offer once the cells at its place
// no longer hold what they held when it was made, and all at ClearScreen.
void OfferKey(KeyOffer offer);
// The keys the screen offers as it was last sent to the device, in the order
// they were offered.
std::span<const KeyOffer> Offers();

}  // namespace console
