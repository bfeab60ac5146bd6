// The Windows console back end: the console's device on a screen buffer of
// the program's own (console_window.h), with the key translation.
//
// Only the classic console API is used: cells go out as CHAR_INFO with
// WriteConsoleOutputW, keys come in as key events from ReadConsoleInputW.
// Every console has them, wine's included, which draws VT sequences as they
// stand and cannot be told from a console that takes them (it accepts
// ENABLE_VIRTUAL_TERMINAL_PROCESSING).
#include "shell/windows/windows_console.h"

#include <windows.h>

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "shell/encoding/cp437.h"
#include "shell/windows/console_keys.h"
#include "shell/windows/console_window.h"

namespace windows_console {
namespace {

using console::kColumns;
using console::kRows;

static_assert(control::kRightAlt == RIGHT_ALT_PRESSED && control::kLeftAlt == LEFT_ALT_PRESSED &&
              control::kRightCtrl == RIGHT_CTRL_PRESSED &&
              control::kLeftCtrl == LEFT_CTRL_PRESSED && control::kShift == SHIFT_PRESSED);

// The console's attribute has the same layout as the program's (text colour in
// bits 0-3, background in 4-6, blue 1, green 2, red 4), but its bit 7 is a
// bright background. The console has no blinking text, so the blink bit is
// dropped rather than shown as a background the screen never had.
constexpr WORD kColourBits = 0x7F;
constexpr WORD kLightGreyOnBlack = 0x07;

// Code page 437's glyphs as the UTF-16 the console takes; all of them are in
// the Basic Multilingual Plane.
std::array<wchar_t, 256> GlyphTable() {
  std::array<wchar_t, 256> table{};
  for (int code = 0; code < 256; ++code) {
    const std::string_view bytes = cp437::ToUtf8(static_cast<std::uint8_t>(code));
    const auto lead = static_cast<unsigned char>(bytes[0]);
    char32_t glyph = lead & (0x7F >> (bytes.size() == 1 ? 0 : bytes.size()));
    for (std::size_t i = 1; i < bytes.size(); ++i) {
      glyph = (glyph << 6) | (static_cast<unsigned char>(bytes[i]) & 0x3F);
    }
    table[static_cast<std::size_t>(code)] = static_cast<wchar_t>(glyph);
  }
  return table;
}

struct WindowSize {
  int columns;
  int rows;
};

WindowSize SizeOf(const CONSOLE_SCREEN_BUFFER_INFO& info) {
  return {info.srWindow.Right - info.srWindow.Left + 1,
          info.srWindow.Bottom - info.srWindow.Top + 1};
}

bool TooSmall(WindowSize size) { return size.columns < kColumns || size.rows < kRows; }

class WindowsConsoleDevice final : public console::Device {
 public:
  WindowsConsoleDevice() : glyphs_(GlyphTable()) {}
  ~WindowsConsoleDevice() override;

  void Present(const console::Frame& frame) override;
  std::optional<console::Key> ReadKey(bool wait) override;
  void Bell() override { ++bells_; }
  void StartTone(int hertz) override { toneHertz_ = hertz; }
  void StopTone() override { toneHertz_ = 0; }
  void Pause(int milliseconds) override;
  void SetMainMenuWaiting(bool waiting) override { mainMenuWaiting_ = waiting; }

  // Grows a window that is too small if the console will, then checks the
  // size as after a resize.
  void Start();

 private:
  bool TakeEvents(bool wait);
  void CheckSize();
  void Draw(const console::Frame& frame);
  void Clear(HANDLE screen, COORD size);
  void ShowNotice(WindowSize size);
  void RingBells(int count);

  const std::array<wchar_t, 256> glyphs_;
  KeyTranslator keys_;
  console::Frame shown_{};  // what the screen buffer shows, once valid
  bool shownValid_ = false;
  console::Frame last_{};
  bool haveFrame_ = false;
  bool tooSmall_ = false;
  bool mainMenuWaiting_ = false;
  int bells_ = 0;
  int toneHertz_ = 0;
};

WindowsConsoleDevice::~WindowsConsoleDevice() {
  RingBells(bells_);
  window::Close();
}

// A bell sounds after whatever was drawn before it, so bells go out with the
// next frame. The console sounds BEL as it writes it, moving no cursor.
void WindowsConsoleDevice::RingBells(int count) {
  bells_ = 0;
  if (count <= 0) return;
  const window::Drawing drawing;
  if (!drawing) return;
  const std::wstring bells(static_cast<std::size_t>(count), L'\a');
  DWORD written = 0;
  WriteConsoleW(drawing.Screen(), bells.data(), static_cast<DWORD>(bells.size()), &written,
                nullptr);
}

void WindowsConsoleDevice::Present(const console::Frame& frame) {
  last_ = frame;
  haveFrame_ = true;
  if (!tooSmall_) Draw(frame);
  RingBells(bells_);
}

// Only the cells that changed go out: on each row, the span from the first
// changed cell to the last. The cursor moves only when it has moved.
void WindowsConsoleDevice::Draw(const console::Frame& frame) {
  const window::Drawing drawing;
  if (!drawing) return;
  const HANDLE screen = drawing.Screen();
  for (int row = 1; row <= kRows; ++row) {
    int first = 1;
    int last = kColumns;
    if (shownValid_) {
      while (first <= kColumns && frame.At(first, row) == shown_.At(first, row)) ++first;
      if (first > kColumns) continue;
      while (frame.At(last, row) == shown_.At(last, row)) --last;
    }
    std::array<CHAR_INFO, kColumns> cells{};
    for (int column = first; column <= last; ++column) {
      const console::Cell& cell = frame.At(column, row);
      CHAR_INFO& out = cells[static_cast<std::size_t>(column - first)];
      out.Char.UnicodeChar = glyphs_[cell.character];
      out.Attributes = static_cast<WORD>(cell.attribute & kColourBits);
    }
    SMALL_RECT region{static_cast<SHORT>(first - 1), static_cast<SHORT>(row - 1),
                      static_cast<SHORT>(last - 1), static_cast<SHORT>(row - 1)};
    WriteConsoleOutputW(screen, cells.data(), COORD{static_cast<SHORT>(last - first + 1), 1},
                        COORD{0, 0}, &region);
  }
  if (!shownValid_ || frame.cursorColumn != shown_.cursorColumn ||
      frame.cursorRow != shown_.cursorRow) {
    SetConsoleCursorPosition(screen, COORD{static_cast<SHORT>(frame.cursorColumn - 1),
                                           static_cast<SHORT>(frame.cursorRow - 1)});
  }
  shown_ = frame;
  shownValid_ = true;
}

// While the notice hides the screen, a key typed blind could answer a prompt
// the user cannot see: each is refused with the bell. Only F10 at the main
// menu still ends the program.
std::optional<console::Key> WindowsConsoleDevice::ReadKey(bool wait) {
  for (;;) {
    while (const std::optional<console::Key> key = keys_.Next()) {
      if (!tooSmall_) return key;
      if (mainMenuWaiting_ && *key == console::Key{0, console::scan::F10}) return key;
      RingBells(1);
    }
    if (!TakeEvents(wait)) return std::nullopt;
  }
}

// Reads the events that are there, or with `wait` waits for one; false when
// there were none to read.
bool WindowsConsoleDevice::TakeEvents(bool wait) {
  const HANDLE input = window::Input();
  if (!wait) {
    DWORD waiting = 0;
    if (!GetNumberOfConsoleInputEvents(input, &waiting)) window::Gone();
    if (waiting == 0) return false;
  }
  std::array<INPUT_RECORD, 64> records{};
  DWORD count = 0;
  if (!ReadConsoleInputW(input, records.data(), static_cast<DWORD>(records.size()), &count)) {
    window::Gone();
  }
  for (DWORD i = 0; i < count; ++i) {
    const INPUT_RECORD& record = records[i];
    if (record.EventType == KEY_EVENT) {
      const KEY_EVENT_RECORD& key = record.Event.KeyEvent;
      keys_.Take(KeyEvent{key.bKeyDown != FALSE, key.wRepeatCount, key.wVirtualKeyCode,
                          static_cast<char16_t>(key.uChar.UnicodeChar), key.dwControlKeyState});
    } else if (record.EventType == WINDOW_BUFFER_SIZE_EVENT) {
      CheckSize();
    }
  }
  return true;
}

// The tone sounds for the whole pause (Beep returns when it has played);
// without a tone, or where Beep returns at once, the pause is a sleep. Keys
// typed meanwhile wait in the console for the next read.
void WindowsConsoleDevice::Pause(int milliseconds) {
  const ULONGLONG end = GetTickCount64() + static_cast<ULONGLONG>(std::max(milliseconds, 0));
  if (toneHertz_ >= 37 && toneHertz_ <= 32767 && milliseconds > 0) {
    Beep(static_cast<DWORD>(toneHertz_), static_cast<DWORD>(milliseconds));
  }
  for (ULONGLONG now = GetTickCount64(); now < end; now = GetTickCount64()) {
    Sleep(static_cast<DWORD>(end - now));
  }
}

// Most consoles open at 80x25 already, some smaller. A window that is too
// small is grown to fit, as far as the screen has room for it (wine's console
// in a terminal gives the terminal's size as the room there is, and would
// otherwise take a size the terminal does not have); a dimension that is
// large enough already is kept.
void WindowsConsoleDevice::Start() {
  {
    const window::Drawing drawing;
    const HANDLE screen = drawing.Screen();
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (drawing && GetConsoleScreenBufferInfo(screen, &info) && TooSmall(SizeOf(info))) {
      const WindowSize now = SizeOf(info);
      const COORD room = GetLargestConsoleWindowSize(screen);
      const auto grown = [](int size, int wanted, int largest) {
        return static_cast<SHORT>(std::max(size, std::min(wanted, largest)));
      };
      const SHORT columns = grown(now.columns, kColumns, room.X);
      const SHORT rows = grown(now.rows, kRows, room.Y);
      if (columns != now.columns || rows != now.rows) {
        SetConsoleScreenBufferSize(
            screen, COORD{std::max(info.dwSize.X, columns), std::max(info.dwSize.Y, rows)});
        const SMALL_RECT window{0, 0, static_cast<SHORT>(columns - 1),
                                static_cast<SHORT>(rows - 1)};
        SetConsoleWindowInfo(screen, TRUE, &window);
      }
    }
  }
  CheckSize();
}

// The screen buffer is made the size of the window, with the window at its
// top left, so that nothing scrolls. Smaller than 80x25, the screen cannot be
// shown: a notice asks for more room until there is. Larger, the screen sits
// at the top left.
void WindowsConsoleDevice::CheckSize() {
  WindowSize size{0, 0};
  {
    const window::Drawing drawing;
    const HANDLE screen = drawing.Screen();
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (!drawing || !GetConsoleScreenBufferInfo(screen, &info)) return;
    size = SizeOf(info);
    // Only what needs changing is changed: wine reports a size change for
    // every call, even one that changes nothing, and would never stop.
    if (info.srWindow.Left != 0 || info.srWindow.Top != 0) {
      const SMALL_RECT window{0, 0, static_cast<SHORT>(size.columns - 1),
                              static_cast<SHORT>(size.rows - 1)};
      SetConsoleWindowInfo(screen, TRUE, &window);
    }
    if (info.dwSize.X != size.columns || info.dwSize.Y != size.rows) {
      SetConsoleScreenBufferSize(
          screen, COORD{static_cast<SHORT>(size.columns), static_cast<SHORT>(size.rows)});
    }
    CONSOLE_SCREEN_BUFFER_INFO after{};
    Clear(screen, GetConsoleScreenBufferInfo(screen, &after) ? after.dwSize : info.dwSize);
  }
  shownValid_ = false;
  tooSmall_ = TooSmall(size);
  if (tooSmall_) {
    ShowNotice(size);
  } else if (haveFrame_) {
    Draw(last_);
  }
}

// Blanks the whole buffer in light grey on black.
void WindowsConsoleDevice::Clear(HANDLE screen, COORD size) {
  const DWORD cells = static_cast<DWORD>(size.X) * static_cast<DWORD>(size.Y);
  DWORD done = 0;
  FillConsoleOutputCharacterW(screen, L' ', cells, COORD{0, 0}, &done);
  FillConsoleOutputAttribute(screen, kLightGreyOnBlack, cells, COORD{0, 0}, &done);
}

void WindowsConsoleDevice::ShowNotice(WindowSize size) {
  const window::Drawing drawing;
  if (!drawing) return;
  const std::wstring lines[] = {
      L"Please make this window",
      L"at least 80 x 25 (it is " + std::to_wstring(size.columns) + L" x " +
          std::to_wstring(size.rows) + L")",
  };
  SHORT row = 0;
  for (const std::wstring& line : lines) {
    DWORD written = 0;
    WriteConsoleOutputCharacterW(drawing.Screen(), line.data(), static_cast<DWORD>(line.size()),
                                 COORD{0, row++}, &written);
  }
  SetConsoleCursorPosition(drawing.Screen(), COORD{static_cast<SHORT>(lines[1].size()), 1});
}

}  // namespace

std::unique_ptr<console::Device> Open(std::string& error) {
  if (!window::Take(error)) return nullptr;
  auto device = std::make_unique<WindowsConsoleDevice>();
  device->Start();
  return device;
}

}  // namespace windows_console
