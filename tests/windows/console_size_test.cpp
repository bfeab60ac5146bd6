// The Windows back end's answer to the size of its console window, on a
// console of the test's own: the size it gives the window at start, and what
// it does when a window-buffer-size event says the window has changed (the
// host the other Windows tests run under never resizes). The real program
// runs on it, as a user would have it, and each screen it waits on is
// compared with what the console holds.
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/main_menu.h"
#include "encoding/cp437.h"
#include "encoding/utf8.h"
#include "kit/console.h"
#include "scripted_console.h"
#include "windows/console_calls.h"
#include "windows/windows_console.h"

namespace {

constexpr WORD kLightGreyOnBlack = 0x07;

// A console with a screen buffer, a window on it and an input queue, as the
// Windows calls see one. It refuses what the real console refuses: a window
// outside the buffer or larger than the screen's room, a buffer smaller than
// the window.
struct ConsoleState {
  COORD buffer{80, 25};
  SMALL_RECT window{0, 0, 79, 24};
  COORD room{200, 100};
  bool ownsWindow = false;
  std::vector<CHAR_INFO> cells = std::vector<CHAR_INFO>(80 * 25);
  COORD cursor{0, 0};
  int bells = 0;

  // What the user does, one step each time the program waits: the window
  // made another size by hand (the console then reports it with a
  // window-buffer-size event), or keys typed.
  struct Step {
    std::optional<COORD> resized;
    std::vector<INPUT_RECORD> events;
  };
  std::deque<Step> steps;
  std::deque<INPUT_RECORD> input;

  // The console each time the program waited for the next step.
  struct Screen {
    int columns, rows;               // the window's size
    std::vector<std::wstring> text;  // the window's rows
    std::vector<std::vector<WORD>> attributes;
    COORD cursor;
    int bells;
  };
  std::vector<Screen> screens;

  int Width() const { return window.Right - window.Left + 1; }
  int Height() const { return window.Bottom - window.Top + 1; }
  CHAR_INFO& At(int column, int row) {
    return cells[static_cast<std::size_t>(row * buffer.X + column)];
  }

  void Resize(COORD size) {
    std::vector<CHAR_INFO> resized(static_cast<std::size_t>(size.X * size.Y),
                                   CHAR_INFO{{L' '}, kLightGreyOnBlack});
    for (int row = 0; row < std::min(size.Y, buffer.Y); ++row) {
      for (int column = 0; column < std::min(size.X, buffer.X); ++column) {
        resized[static_cast<std::size_t>(row * size.X + column)] = At(column, row);
      }
    }
    buffer = size;
    cells = std::move(resized);
  }

  Screen Shown() {
    Screen screen{Width(), Height(), {}, {}, cursor, bells};
    for (int row = window.Top; row <= window.Bottom; ++row) {
      std::wstring text;
      std::vector<WORD> attributes;
      for (int column = window.Left; column <= window.Right; ++column) {
        text += At(column, row).Char.UnicodeChar;
        attributes.push_back(At(column, row).Attributes);
      }
      screen.text.push_back(text);
      screen.attributes.push_back(attributes);
    }
    return screen;
  }
};

struct StepsEnded {};

class FakeConsole final : public windows_console::ConsoleCalls {
 public:
  explicit FakeConsole(ConsoleState& state) : the_(state) {}

  bool GetScreenBufferInfo(CONSOLE_SCREEN_BUFFER_INFO& info) override {
    info = CONSOLE_SCREEN_BUFFER_INFO{};
    info.dwSize = the_.buffer;
    info.srWindow = the_.window;
    info.dwCursorPosition = the_.cursor;
    info.wAttributes = kLightGreyOnBlack;
    info.dwMaximumWindowSize =
        COORD{std::min(the_.buffer.X, the_.room.X), std::min(the_.buffer.Y, the_.room.Y)};
    return true;
  }
  COORD GetLargestWindowSize() override { return the_.room; }
  void SetScreenBufferSize(COORD size) override {
    if (size.X >= the_.window.Right + 1 && size.Y >= the_.window.Bottom + 1) the_.Resize(size);
  }
  void SetWindowInfo(const SMALL_RECT& window) override {
    const bool fits = window.Left >= 0 && window.Top >= 0 && window.Right < the_.buffer.X &&
                      window.Bottom < the_.buffer.Y && window.Right - window.Left < the_.room.X &&
                      window.Bottom - window.Top < the_.room.Y;
    if (fits) the_.window = window;
  }
  void WriteOutput(const CHAR_INFO* cells, COORD size, SMALL_RECT& region) override {
    for (int row = region.Top; row <= region.Bottom && row < the_.buffer.Y; ++row) {
      for (int column = region.Left; column <= region.Right && column < the_.buffer.X; ++column) {
        the_.At(column, row) = cells[(row - region.Top) * size.X + (column - region.Left)];
      }
    }
  }
  void WriteOutputCharacter(std::wstring_view text, COORD at) override {
    for (std::size_t i = 0; i < text.size() && at.X + static_cast<int>(i) < the_.buffer.X; ++i) {
      the_.At(at.X + static_cast<int>(i), at.Y).Char.UnicodeChar = text[i];
    }
  }
  void FillOutput(wchar_t character, WORD attribute, DWORD count) override {
    for (DWORD i = 0; i < count && i < the_.cells.size(); ++i) {
      the_.cells[i].Char.UnicodeChar = character;
      the_.cells[i].Attributes = attribute;
    }
  }
  void SetCursorPosition(COORD at) override { the_.cursor = at; }
  void Write(std::wstring_view text) override {
    the_.bells += static_cast<int>(std::count(text.begin(), text.end(), L'\a'));
  }

  // Each wait with nothing typed takes the user's next step.
  DWORD ReadInput(INPUT_RECORD* records, DWORD capacity, bool wait) override {
    if (the_.input.empty() && wait) {
      the_.screens.push_back(the_.Shown());
      if (the_.steps.empty()) throw StepsEnded{};
      const ConsoleState::Step step = the_.steps.front();
      the_.steps.pop_front();
      if (step.resized) {
        const COORD size = *step.resized;
        if (size.X > the_.buffer.X || size.Y > the_.buffer.Y) {
          the_.Resize(COORD{std::max(size.X, the_.buffer.X), std::max(size.Y, the_.buffer.Y)});
        }
        the_.window =
            SMALL_RECT{0, 0, static_cast<SHORT>(size.X - 1), static_cast<SHORT>(size.Y - 1)};
        INPUT_RECORD event{};
        event.EventType = WINDOW_BUFFER_SIZE_EVENT;
        event.Event.WindowBufferSizeEvent.dwSize = the_.buffer;
        the_.input.push_back(event);
      }
      the_.input.insert(the_.input.end(), step.events.begin(), step.events.end());
    }
    DWORD count = 0;
    for (; count < capacity && !the_.input.empty(); ++count) {
      records[count] = the_.input.front();
      the_.input.pop_front();
    }
    return count;
  }

  bool OwnsWindow() override { return the_.ownsWindow; }

 private:
  ConsoleState& the_;
};

// A key going down and up again, as the console reports a key typed.
std::vector<INPUT_RECORD> Typed(WORD virtualKey, wchar_t character) {
  std::vector<INPUT_RECORD> events;
  for (const BOOL down : {TRUE, FALSE}) {
    INPUT_RECORD event{};
    event.EventType = KEY_EVENT;
    event.Event.KeyEvent.bKeyDown = down;
    event.Event.KeyEvent.wRepeatCount = 1;
    event.Event.KeyEvent.wVirtualKeyCode = virtualKey;
    event.Event.KeyEvent.uChar.UnicodeChar = character;
    events.push_back(event);
  }
  return events;
}
constexpr WORD kF10 = 0x79;

ConsoleState::Step Resized(SHORT columns, SHORT rows) { return {COORD{columns, rows}, {}}; }
ConsoleState::Step Key(char c) { return {std::nullopt, Typed(static_cast<WORD>(c), c)}; }
ConsoleState::Step F10() { return {std::nullopt, Typed(kF10, 0)}; }

// Runs the whole program on the console until the steps end, and gives its
// status if it ended by itself.
std::optional<int> RunProgram(ConsoleState& state) {
  try {
    const auto device = windows_console::OpenOn(std::make_unique<FakeConsole>(state));
    return main_menu::RunProgram(*device);
  } catch (const StepsEnded&) {
    return std::nullopt;
  }
}

// The glyph the console shows for a cell of code page 437.
wchar_t GlyphOf(std::uint8_t code) {
  const std::optional<utf8::Character> glyph = utf8::FirstCharacter(cp437::ToUtf8(code));
  return glyph ? static_cast<wchar_t>(glyph->code) : L'?';
}

const console::Frame& MainMenu() {
  static script::ScriptedConsole keys;
  static const console::Frame& menu = keys.LastScreen();
  return menu;
}

// The screen shows `frame` at its top left, in its cells, colours (without
// blinking, which a console has not) and cursor, and blanks around it.
void ExpectShows(const ConsoleState::Screen& screen, const console::Frame& frame) {
  ASSERT_GE(screen.columns, console::kColumns);
  ASSERT_GE(screen.rows, console::kRows);
  for (int row = 0; row < screen.rows; ++row) {
    for (int column = 0; column < screen.columns; ++column) {
      const bool inside = row < console::kRows && column < console::kColumns;
      const console::Cell* cell = inside ? &frame.At(column + 1, row + 1) : nullptr;
      const wchar_t glyph = cell ? GlyphOf(cell->character) : L' ';
      const WORD attribute = cell ? static_cast<WORD>(cell->attribute & 0x7F) : kLightGreyOnBlack;
      ASSERT_EQ(screen.text[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)], glyph)
          << "column " << column + 1 << ", row " << row + 1;
      ASSERT_EQ(screen.attributes[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)],
                attribute)
          << "column " << column + 1 << ", row " << row + 1;
    }
  }
  EXPECT_EQ(screen.cursor.X + 1, frame.cursorColumn);
  EXPECT_EQ(screen.cursor.Y + 1, frame.cursorRow);
}

void ExpectNotice(const ConsoleState::Screen& screen) {
  const std::wstring size = std::to_wstring(screen.columns) + L" x " + std::to_wstring(screen.rows);
  const std::wstring second = L"at least 80 x 25 (it is " + size + L")";
  for (int row = 0; row < screen.rows; ++row) {
    const std::wstring text = row == 0 ? L"Please make this window" : row == 1 ? second : L"";
    EXPECT_EQ(screen.text[static_cast<std::size_t>(row)],
              text + std::wstring(static_cast<std::size_t>(screen.columns) - text.size(), L' '))
        << "row " << row + 1;
  }
  EXPECT_EQ(screen.cursor.X, static_cast<SHORT>(second.size()));
  EXPECT_EQ(screen.cursor.Y, 1);
}

TEST(WindowsConsoleSize, ANoticeWhileTheWindowIsMadeTooSmallAndTheScreenAgainOnceItIsLargeEnough) {
  ConsoleState console;
  console.steps = {Resized(70, 20), Key('1'), Resized(100, 30), F10()};
  ASSERT_EQ(RunProgram(console), 0) << "F10 at the main menu did not end the program";
  ASSERT_EQ(console.screens.size(), 4u);
  ExpectShows(console.screens[0], MainMenu());
  // Made too small: the notice, and a key refused with the bell.
  ExpectNotice(console.screens[1]);
  EXPECT_EQ(console.screens[1].bells, 0);
  ExpectNotice(console.screens[2]);
  EXPECT_EQ(console.screens[2].bells, 1);
  // Large enough again: the main menu, drawn anew at the top left, the 1
  // refused meanwhile taken by no module; F10 then ends the program.
  ExpectShows(console.screens[3], MainMenu());
  EXPECT_EQ(console.screens[3].bells, 1);
}

TEST(WindowsConsoleSize, F10UnderTheNoticeStillLeavesTheMainMenu) {
  ConsoleState console;
  console.steps = {Resized(80, 24), F10()};
  EXPECT_EQ(RunProgram(console), 0);
  ASSERT_EQ(console.screens.size(), 2u);
  ExpectNotice(console.screens[1]);
}

TEST(WindowsConsoleSize, TheWindowAtStartIsGrownToFitOrIfItIsTheProgramsOwnSizedTo80x25) {
  struct Case {
    const char* what;
    bool ownsWindow;
    COORD window, room, expected;
  };
  const Case cases[] = {
      {"a prompt's window of 120x30", false, {120, 30}, {200, 100}, {120, 30}},
      {"a prompt's window of 80x24", false, {80, 24}, {200, 100}, {80, 25}},
      {"a prompt's window of 60x20 on a small screen", false, {60, 20}, {70, 22}, {70, 22}},
      {"a prompt's window of 80x24 with no room", false, {80, 24}, {80, 24}, {80, 24}},
      {"its own window of 120x30", true, {120, 30}, {200, 100}, {80, 25}},
      {"its own window of 60x20", true, {60, 20}, {200, 100}, {80, 25}},
      {"its own window of 60x20 on a small screen", true, {60, 20}, {70, 22}, {70, 22}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ConsoleState console;
    console.ownsWindow = c.ownsWindow;
    console.room = c.room;
    console.Resize(c.window);
    console.window =
        SMALL_RECT{0, 0, static_cast<SHORT>(c.window.X - 1), static_cast<SHORT>(c.window.Y - 1)};
    console.steps = {F10()};
    EXPECT_EQ(RunProgram(console), 0);
    ASSERT_EQ(console.screens.size(), 1u);
    const ConsoleState::Screen& shown = console.screens[0];
    EXPECT_EQ(shown.columns, c.expected.X);
    EXPECT_EQ(shown.rows, c.expected.Y);
    // The buffer is the window's size, so that nothing scrolls.
    EXPECT_EQ(console.buffer.X, c.expected.X);
    EXPECT_EQ(console.buffer.Y, c.expected.Y);
    if (c.expected.X >= console::kColumns && c.expected.Y >= console::kRows) {
      ExpectShows(shown, MainMenu());
    } else {
      ExpectNotice(shown);
    }
  }
}

}  // namespace
