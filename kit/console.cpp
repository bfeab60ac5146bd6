// The 80x25 console: cells, cursor, attribute, keys and line input.
#include "kit/console.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace console {
namespace {

constexpr std::uint8_t kBell = 7;
constexpr std::uint8_t kBackspace = 8;
constexpr std::uint8_t kLineFeed = 10;
constexpr std::uint8_t kCarriageReturn = 13;
constexpr std::uint8_t kCtrlA = 1;
constexpr std::uint8_t kCtrlD = 4;
constexpr std::uint8_t kCtrlF = 6;
constexpr std::uint8_t kCtrlS = 19;
constexpr std::uint8_t kEscape = 27;

Device* device = nullptr;
Frame screen;
Attribute attribute = MakeAttribute(7, 0);
std::optional<std::uint8_t> pendingScanCode;
std::string previousLine;  // the last line typed, for Ctrl-D and Ctrl-F
// A key press taken from the device (to see whether one is ready) and not yet handed out.
std::optional<Key> readAhead;
// The line ReadTypedLine is reading, the most it keeps and what it takes.
const std::string* lineBeingTyped = nullptr;
std::size_t lineBeingTypedLimit = kLineLimit;
LineTakes lineBeingTypedTakes = LineTakes::kText;
// The keys the screen offers, each with the characters its place held when
// it was offered.
struct Offered {
  KeyOffer offer;
  std::string cells;
};
std::vector<Offered> offered;
std::vector<KeyOffer> offers;
// The row that a text shows on until the next key press, and its cells as
// they were before.
struct RowUntilNextKey {
  int row = 0;
  std::array<Cell, kColumns> cells{};
};
std::optional<RowUntilNextKey> rowUntilNextKey;
// Kept across Attach, so a count taken on one device never matches on the next.
unsigned long keyWaits = 0;
unsigned long screensCleared = 0;

Device& TheDevice() {
  // The console is used only once it is attached; anything else is a fault in
  // the program, not a user's doing.
  if (device == nullptr) std::abort();
  return *device;
}

Cell Blank() { return Cell{' ', attribute}; }

void ScrollUp() {
  for (int row = 1; row < kRows; ++row) {
    for (int column = 1; column <= kColumns; ++column) {
      screen.At(column, row) = screen.At(column, row + 1);
    }
  }
  for (int column = 1; column <= kColumns; ++column) screen.At(column, kRows) = Blank();
}

void LineFeed() {
  if (screen.cursorRow == kRows) {
    ScrollUp();
  } else {
    ++screen.cursorRow;
  }
}

void Put(std::uint8_t character) {
  switch (character) {
    case kBell: TheDevice().Bell(); return;
    case kBackspace:
      if (screen.cursorColumn > 1) --screen.cursorColumn;
      return;
    case kCarriageReturn: screen.cursorColumn = 1; return;
    case kLineFeed: LineFeed(); return;
    default: break;
  }
  screen.At(screen.cursorColumn, screen.cursorRow) = Cell{character, attribute};
  if (screen.cursorColumn < kColumns) {
    ++screen.cursorColumn;
  } else {
    screen.cursorColumn = 1;
    LineFeed();
  }
}

void PutBackRowUntilNextKey() {
  if (!rowUntilNextKey) return;
  for (int column = 1; column <= kColumns; ++column) {
    screen.At(column, rowUntilNextKey->row) = rowUntilNextKey->cells[column - 1];
  }
  rowUntilNextKey.reset();
}

// The next key press, waiting for one when none is ready. Before a wait the
// screen is sent out, so the user sees everything drawn; keys typed ahead are
// taken without one.
Key NextKeyPress() {
  if (!readAhead) readAhead = TheDevice().ReadKey(false);
  if (!readAhead) {
    Flush();
    ++keyWaits;
    readAhead = TheDevice().ReadKey(true);
  }
  const Key key = *readAhead;
  readAhead.reset();
  PutBackRowUntilNextKey();
  return key;
}

bool KeyPressReady() {
  if (!readAhead) readAhead = TheDevice().ReadKey(false);
  return readAhead.has_value();
}

void PutSpaces(int count) {
  for (int i = 0; i < count; ++i) Put(' ');
}

std::string CharactersAt(int column, int row, int width) {
  std::string characters;
  for (int c = column; c < column + width && c <= kColumns; ++c) {
    characters.push_back(static_cast<char>(screen.At(c, row).character));
  }
  return characters;
}

// Drops the offers whose place has been written over since.
void ForgetOverwrittenOffers() {
  std::erase_if(offered, [](const Offered& o) {
    return CharactersAt(o.offer.column, o.offer.row, o.offer.width) != o.cells;
  });
  offers.clear();
  for (const Offered& o : offered) offers.push_back(o.offer);
}

}  // namespace

void Attach(Device& newDevice) {
  device = &newDevice;
  attribute = MakeAttribute(7, 0);
  screen = Frame{};
  pendingScanCode.reset();
  readAhead.reset();
  previousLine.clear();
  lineBeingTyped = nullptr;
  offered.clear();
  offers.clear();
  rowUntilNextKey.reset();
}

void Flush() {
  screen.attribute = attribute;
  ForgetOverwrittenOffers();
  TheDevice().Present(screen);
}

const Frame& Screen() { return screen; }

void ClearScreen() {
  ++screensCleared;
  offered.clear();
  rowUntilNextKey.reset();
  screen.cells.fill(Blank());
  screen.cursorColumn = 1;
  screen.cursorRow = 1;
}

unsigned long ScreensCleared() { return screensCleared; }

void ClearToLineEnd() {
  for (int column = screen.cursorColumn; column <= kColumns; ++column) {
    screen.At(column, screen.cursorRow) = Blank();
  }
}

void MoveCursor(int column, int row) {
  if (column < 1 || column > kColumns || row < 1 || row > kRows) return;
  screen.cursorColumn = column;
  screen.cursorRow = row;
}

int CursorColumn() { return screen.cursorColumn; }
int CursorRow() { return screen.cursorRow; }

void SetForeground(int colour) {
  const bool blink = colour >= 16;
  attribute = MakeAttribute(colour % 16, BackgroundOf(attribute), blink);
}

void SetBackground(int colour) {
  attribute = MakeAttribute(TextColourOf(attribute), colour % 8, BlinkOf(attribute));
}

void DimForeground() { attribute = static_cast<Attribute>(attribute & ~0x08); }
void BrightenForeground() { attribute = static_cast<Attribute>(attribute | 0x08); }
Attribute CurrentAttribute() { return attribute; }

// A refusal's note: rare, so its code stays apart from what every key runs.
[[gnu::cold]] void ShowUntilNextKey(int row, std::string_view text, Attribute noteAttribute) {
  if (row < 1 || row > kRows) return;
  if (!rowUntilNextKey || rowUntilNextKey->row != row) {
    PutBackRowUntilNextKey();
    RowUntilNextKey saved{row, {}};
    for (int column = 1; column <= kColumns; ++column) {
      saved.cells[column - 1] = screen.At(column, row);
    }
    rowUntilNextKey = saved;
  }
  for (int column = 1; column <= kColumns; ++column) {
    const auto index = static_cast<std::size_t>(column - 1);
    screen.At(column, row) = index < text.size()
                                 ? Cell{static_cast<std::uint8_t>(text[index]), noteAttribute}
                                 : rowUntilNextKey->cells[index];
  }
}

void WriteText(std::string_view text, int width) {
  PutSpaces(width - static_cast<int>(text.size()));
  for (const char c : text) Put(static_cast<std::uint8_t>(c));
}

void WriteText(char character, int width) { WriteText(std::string_view(&character, 1), width); }

void WriteText(long number, int width) { WriteText(std::to_string(number), width); }

void EndLine() {
  Put(kCarriageReturn);
  Put(kLineFeed);
}

namespace {

// Removes the last character of the line from the screen: the cell before the
// cursor, which is on the row above when the echo wrapped.
void EraseLastEcho() {
  if (screen.cursorColumn > 1) {
    --screen.cursorColumn;
  } else if (screen.cursorRow > 1) {
    screen.cursorColumn = kColumns;
    --screen.cursorRow;
  }
  screen.At(screen.cursorColumn, screen.cursorRow) = Blank();
}

void RemoveLastCharacter(std::string& line) {
  line.pop_back();
  EraseLastEcho();
}

void EchoAndKeep(std::string& line, std::size_t limit, std::uint8_t character) {
  if (line.size() >= limit) return;
  line.push_back(static_cast<char>(character));
  Put(character);
}

// Ctrl-D and Ctrl-F: the next `count` characters of the earlier line, from the
// position the new line has reached, never past the earlier line's end.
void RecallFromPreviousLine(std::string& line, std::size_t limit, std::size_t count) {
  while (count-- > 0 && line.size() < previousLine.size() && line.size() < limit) {
    EchoAndKeep(line, limit, static_cast<std::uint8_t>(previousLine[line.size()]));
  }
}

// One key of a typed line; true when it ends the line.
bool EditLine(std::string& line, std::size_t limit, Key key) {
  switch (key.code) {
    case 0: break;  // extended keys have no meaning in a line, and their scan code goes too
    case kCarriageReturn:
      EndLine();
      previousLine = line;
      return true;
    case kBackspace:
    case kCtrlS:
      if (!line.empty()) RemoveLastCharacter(line);
      break;
    case kEscape:
    case kCtrlA:
      while (!line.empty()) RemoveLastCharacter(line);
      break;
    case kCtrlD: RecallFromPreviousLine(line, limit, 1); break;
    case kCtrlF: RecallFromPreviousLine(line, limit, kLineLimit); break;
    default:
      if (key.code >= 32)
        EchoAndKeep(line, limit, key.code);  // other control characters are ignored
      break;
  }
  return false;
}

}  // namespace

bool KeyWaiting() { return pendingScanCode.has_value() || KeyPressReady(); }

unsigned long KeyWaits() { return keyWaits; }

KeyCode GetKey() {
  if (pendingScanCode) {
    const std::uint8_t code = *pendingScanCode;
    pendingScanCode.reset();
    return KeyCode{code, true};
  }
  const Key key = NextKeyPress();
  if (key.code == 0) pendingScanCode = key.scan;
  return KeyCode{key.code, false};
}

void DiscardWaitingKeys() {
  while (KeyWaiting()) GetKey();
}

std::string ReadTypedLine(std::size_t limit, LineTakes takes) {
  limit = std::min(limit, kLineLimit);
  pendingScanCode.reset();  // a code left by an extended key is not part of the line
  std::string line;
  // The line is on show only while it is being read, however the reading ends.
  struct Showing {
    Showing(const std::string& line, std::size_t limit, LineTakes takes) {
      lineBeingTyped = &line;
      lineBeingTypedLimit = limit;
      lineBeingTypedTakes = takes;
    }
    ~Showing() { lineBeingTyped = nullptr; }
    Showing(const Showing&) = delete;
    Showing& operator=(const Showing&) = delete;
  } showing(line, limit, takes);
  for (;;) {
    const Key key = NextKeyPress();
    // Escape typed fast before a character arrives as Alt with it, which
    // means nothing in a line: both keys count.
    if (key.afterEscape != 0) {
      EditLine(line, limit, Key{kEscape, 0});
      if (EditLine(line, limit, Key{key.afterEscape, 0})) return line;
    } else if (EditLine(line, limit, key)) {
      return line;
    }
  }
}

std::optional<TypedLine> LineBeingTyped() {
  if (lineBeingTyped == nullptr) return std::nullopt;
  return TypedLine{*lineBeingTyped, lineBeingTypedLimit, lineBeingTypedTakes};
}

void StartTone(int hertz) {
  if (hertz <= 18) return;
  TheDevice().StartTone(hertz);
}

void StopTone() { TheDevice().StopTone(); }

void Pause(int milliseconds) {
  Flush();
  TheDevice().Pause(milliseconds);
}

void SetWayOut(std::optional<Key> key) { TheDevice().SetWayOut(key); }

void OfferKey(KeyOffer offer) {
  if (offer.row < 1 || offer.row > kRows || offer.column < 1 || offer.column > kColumns ||
      offer.width <= 0) {
    return;
  }
  std::erase_if(offered, [&](const Offered& o) {
    return o.offer.row == offer.row && o.offer.column == offer.column &&
           o.offer.onBar == offer.onBar && o.offer.key == offer.key;
  });
  std::string cells = CharactersAt(offer.column, offer.row, offer.width);
  offered.push_back(Offered{std::move(offer), std::move(cells)});
}

std::span<const KeyOffer> Offers() { return offers; }

}  // namespace console
