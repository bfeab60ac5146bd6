// The Windows console back end: the console's device on a screen buffer of
// the program's own (console_window.h), with the key translation. Every
// console call it makes goes through ConsoleCalls (console_calls.h), so that
// the unit tests can run it on a console of their own.
//
// Only the classic console API is used: cells go out as CHAR_INFO with
// WriteConsoleOutputW, keys come in as key events from ReadConsoleInputW.
// Every console has them, wine's included, which draws VT sequences as they
// stand and cannot be told from a console that takes them (it accepts
// ENABLE_VIRTUAL_TERMINAL_PROCESSING).
#include "windows/windows_console.h"

#include <windows.h>

#include <algorithm>
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "encoding/cp437.h"
#include "encoding/utf8.h"
#include "windows/console_calls.h"
#include "windows/console_keys.h"
#include "windows/console_window.h"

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
    const std::optional<utf8::Character> glyph =
        utf8::FirstCharacter(cp437::ToUtf8(static_cast<std::uint8_t>(code)));
    table[static_cast<std::size_t>(code)] = glyph ? static_cast<wchar_t>(glyph->code) : L'?';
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
  explicit WindowsConsoleDevice(std::unique_ptr<ConsoleCalls> console)
      : console_(std::move(console)), glyphs_(GlyphTable()) {}
  ~WindowsConsoleDevice() override;

  void Present(const console::Frame& frame) override;
  std::optional<console::Key> ReadKey(bool wait) override;
  void Bell() override { ++bells_; }
  void StartTone(int hertz) override { toneHertz_ = hertz; }
  void StopTone() override { toneHertz_ = 0; }
  void Pause(int milliseconds) override;
  void SetWayOut(std::optional<console::Key> key) override { wayOut_ = key; }

  // Sizes the window as far as the console will, then checks the size as
  // after a resize.
  void Start();

 private:
  bool TakeEvents(bool wait);
  void CheckSize();
  void Draw(const console::Frame& frame);
  void Clear(COORD size);
  void ShowNotice(WindowSize size);
  void RingBells(int count);

  const std::unique_ptr<ConsoleCalls> console_;  // given back as the device goes
  const std::array<wchar_t, 256> glyphs_;
  KeyTranslator keys_;
  console::Frame shown_{};  // what the screen buffer shows, once valid
  bool shownValid_ = false;
  console::Frame last_{};
  bool haveFrame_ = false;
  bool tooSmall_ = false;
  std::optional<console::Key> wayOut_;  // the key that ends the program from here
  int bells_ = 0;
  int toneHertz_ = 0;
};

WindowsConsoleDevice::~WindowsConsoleDevice() { RingBells(bells_); }

// A bell sounds after whatever was drawn before it, so bells go out with the
// next frame. The console sounds BEL as it writes it, moving no cursor.
void WindowsConsoleDevice::RingBells(int count) {
  bells_ = 0;
  if (count <= 0) return;
  console_->Write(std::wstring(static_cast<std::size_t>(count), L'\a'));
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
    console_->WriteOutput(cells.data(), COORD{static_cast<SHORT>(last - first + 1), 1}, region);
  }
  if (!shownValid_ || frame.cursorColumn != shown_.cursorColumn ||
      frame.cursorRow != shown_.cursorRow) {
    console_->SetCursorPosition(
        COORD{static_cast<SHORT>(frame.cursorColumn - 1), static_cast<SHORT>(frame.cursorRow - 1)});
  }
  shown_ = frame;
  shownValid_ = true;
}

// While the notice hides the screen, a key typed blind could answer a prompt
// the user cannot see: each is refused with the bell. Only the way out (F10 at
// the main menu) still ends the program.
std::optional<console::Key> WindowsConsoleDevice::ReadKey(bool wait) {
  for (;;) {
    while (const std::optional<console::Key> key = keys_.Next()) {
      if (!tooSmall_) return key;
      if (*key == wayOut_) return key;
      RingBells(1);
    }
    if (!TakeEvents(wait)) return std::nullopt;
  }
}

// Reads the events that are there, or with `wait` waits for one; false when
// there were none to read.
bool WindowsConsoleDevice::TakeEvents(bool wait) {
  std::array<INPUT_RECORD, 64> records{};
  const DWORD count = console_->ReadInput(records.data(), static_cast<DWORD>(records.size()), wait);
  if (count == 0) return false;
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

// Most consoles open at 80x25 already, some smaller, Windows' own larger. A
// window that is too small is grown to fit, as far as the screen has room for
// it (wine's console in a terminal gives the terminal's size as the room there
// is, and would otherwise take a size the terminal does not have); a
// dimension that is large enough already is kept. A window that is the
// program's alone (started from the Start menu or Explorer) is given 80x25
// itself, as far as there is room.
void WindowsConsoleDevice::Start() {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (console_->GetScreenBufferInfo(info)) {
    const WindowSize now = SizeOf(info);
    const COORD room = console_->GetLargestWindowSize();
    const bool own = console_->OwnsWindow();
    const auto sized = [own](int size, int wanted, int largest) {
      return static_cast<SHORT>(own ? std::min(wanted, std::max(size, largest))
                                    : std::max(size, std::min(wanted, largest)));
    };
    const SHORT columns = sized(now.columns, kColumns, room.X);
    const SHORT rows = sized(now.rows, kRows, room.Y);
    if (columns != now.columns || rows != now.rows) {
      // The window must fit the buffer at every step: the buffer grows first
      // where the window is to grow, and shrinks to the window afterwards.
      console_->SetScreenBufferSize(
          COORD{std::max(info.dwSize.X, columns), std::max(info.dwSize.Y, rows)});
      console_->SetWindowInfo(
          SMALL_RECT{0, 0, static_cast<SHORT>(columns - 1), static_cast<SHORT>(rows - 1)});
    }
  }
  CheckSize();
}

// The screen buffer is made the size of the window, with the window at its
// top left, so that nothing scrolls. Smaller than 80x25, the screen cannot be
// shown: a notice asks for more room until there is. Larger, the screen sits
// at the top left.
void WindowsConsoleDevice::CheckSize() {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (!console_->GetScreenBufferInfo(info)) return;
  const WindowSize size = SizeOf(info);
  // Only what needs changing is changed: wine reports a size change for
  // every call, even one that changes nothing, and would never stop.
  if (info.srWindow.Left != 0 || info.srWindow.Top != 0) {
    console_->SetWindowInfo(
        SMALL_RECT{0, 0, static_cast<SHORT>(size.columns - 1), static_cast<SHORT>(size.rows - 1)});
  }
  if (info.dwSize.X != size.columns || info.dwSize.Y != size.rows) {
    console_->SetScreenBufferSize(
        COORD{static_cast<SHORT>(size.columns), static_cast<SHORT>(size.rows)});
  }
  CONSOLE_SCREEN_BUFFER_INFO after{};
  Clear(console_->GetScreenBufferInfo(after) ? after.dwSize : info.dwSize);
  shownValid_ = false;
  tooSmall_ = TooSmall(size);
  if (tooSmall_) {
    ShowNotice(size);
  } else if (haveFrame_) {
    Draw(last_);
  }
}

// Blanks the whole buffer in light grey on black.
void WindowsConsoleDevice::Clear(COORD size) {
  console_->FillOutput(L' ', kLightGreyOnBlack,
                       static_cast<DWORD>(size.X) * static_cast<DWORD>(size.Y));
}

void WindowsConsoleDevice::ShowNotice(WindowSize size) {
  const std::wstring lines[] = {
      L"Please make this window",
      L"at least 80 x 25 (it is " + std::to_wstring(size.columns) + L" x " +
          std::to_wstring(size.rows) + L")",
  };
  SHORT row = 0;
  for (const std::wstring& line : lines) console_->WriteOutputCharacter(line, COORD{0, row++});
  console_->SetCursorPosition(COORD{static_cast<SHORT>(lines[1].size()), 1});
}

}  // namespace

std::unique_ptr<console::Device> OpenOn(std::unique_ptr<ConsoleCalls> console) {
  auto device = std::make_unique<WindowsConsoleDevice>(std::move(console));
  device->Start();
  return device;
}

std::unique_ptr<console::Device> Open(std::string& error) {
  if (!window::Take(error)) return nullptr;
  return OpenOn(window::Calls());
}

}  // namespace windows_console
