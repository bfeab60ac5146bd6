// The Windows console back end: the console's device on a screen buffer of
// the program's own, with the user's screen buffer kept aside until the
// program gives the console back.
//
// Only the classic console API is used: cells go out as CHAR_INFO with
// WriteConsoleOutputW, keys come in as key events from ReadConsoleInputW.
// Every console has them, wine's included, which draws VT sequences as they
// stand and cannot be told from a console that takes them (it accepts
// ENABLE_VIRTUAL_TERMINAL_PROCESSING).
//
// Whatever ends the program (F10, Ctrl-Break, a Ctrl-C event sent to the
// console, closing the window, logging off, shutting down, a crash) gives the
// console back as it was found: its input mode, the user's screen buffer with
// its size, cursor and colours, and its title. The control events arrive on a
// thread of their own, so drawing and giving back take turns under one lock.
#include "shell/windows/windows_console.h"

#include <windows.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "shell/encoding/cp437.h"
#include "shell/windows/console_keys.h"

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

constexpr int kTitleLength = 1024;

// The console as the program found it, and the program's own screen buffer.
struct Console {
  std::mutex lock;
  bool taken = false;
  HANDLE input = INVALID_HANDLE_VALUE;
  HANDLE userScreen = INVALID_HANDLE_VALUE;
  HANDLE screen = INVALID_HANDLE_VALUE;
  DWORD inputMode = 0;
  DWORD userScreenMode = 0;
  CONSOLE_SCREEN_BUFFER_INFO userScreenInfo{};
  CONSOLE_CURSOR_INFO userCursor{};
  std::array<wchar_t, kTitleLength> title{};
  bool haveTitle = false;
};

Console& TheConsole() {
  static Console* const console = new Console;  // never destroyed: a handler may run at exit
  return *console;
}

bool SameRect(const SMALL_RECT& a, const SMALL_RECT& b) {
  return a.Left == b.Left && a.Top == b.Top && a.Right == b.Right && a.Bottom == b.Bottom;
}

// Puts the console back as it was found. Safe to call from any thread, and
// more than once.
void GiveBack() {
  Console& the = TheConsole();
  std::lock_guard<std::mutex> guard(the.lock);
  if (!the.taken) return;
  the.taken = false;
  SetConsoleMode(the.input, the.inputMode);
  SetConsoleActiveScreenBuffer(the.userScreen);
  // A console shares one window among its screen buffers: a window grown for
  // the program's buffer goes back to the size the user had.
  CONSOLE_SCREEN_BUFFER_INFO now{};
  const CONSOLE_SCREEN_BUFFER_INFO& was = the.userScreenInfo;
  if (GetConsoleScreenBufferInfo(the.userScreen, &now) &&
      (!SameRect(now.srWindow, was.srWindow) || now.dwSize.X != was.dwSize.X ||
       now.dwSize.Y != was.dwSize.Y)) {
    // The window must fit the buffer at every step: it shrinks first and is
    // placed again once the buffer has its size.
    SMALL_RECT corner{0, 0, 0, 0};
    SetConsoleWindowInfo(the.userScreen, TRUE, &corner);
    SetConsoleScreenBufferSize(the.userScreen, was.dwSize);
    SetConsoleWindowInfo(the.userScreen, TRUE, &was.srWindow);
  }
  SetConsoleMode(the.userScreen, the.userScreenMode);
  SetConsoleTextAttribute(the.userScreen, was.wAttributes);
  SetConsoleCursorInfo(the.userScreen, &the.userCursor);
  SetConsoleCursorPosition(the.userScreen, was.dwCursorPosition);
  if (the.haveTitle) SetConsoleTitleW(the.title.data());
}

void GiveBackAtExit() { GiveBack(); }

// Ctrl-C (as an event: typed, it is a key), Ctrl-Break, closing the window,
// logging off and shutting down all end the program: the console is given
// back first, and then the system's own handler ends the program as it would
// have without this one.
BOOL WINAPI OnControlEvent(DWORD event) {
  switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT: GiveBack(); break;
    default: break;
  }
  return FALSE;
}

LONG WINAPI OnCrash(EXCEPTION_POINTERS*) {
  GiveBack();
  return EXCEPTION_CONTINUE_SEARCH;
}

// The console has gone (its window closed under the program): nobody is left
// to show anything to.
[[noreturn]] void Gone() {
  GiveBack();
  std::exit(1);
}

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
  void Clear(COORD size);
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
  GiveBack();
  SetConsoleCtrlHandler(OnControlEvent, FALSE);
  Console& the = TheConsole();
  std::lock_guard<std::mutex> guard(the.lock);
  CloseHandle(the.screen);
  CloseHandle(the.userScreen);
  CloseHandle(the.input);
  the.screen = the.userScreen = the.input = INVALID_HANDLE_VALUE;
}

// A bell sounds after whatever was drawn before it, so bells go out with the
// next frame. The console sounds BEL as it writes it, moving no cursor.
void WindowsConsoleDevice::RingBells(int count) {
  bells_ = 0;
  if (count <= 0) return;
  Console& the = TheConsole();
  std::lock_guard<std::mutex> guard(the.lock);
  if (!the.taken) return;
  const std::wstring bells(static_cast<std::size_t>(count), L'\a');
  DWORD written = 0;
  WriteConsoleW(the.screen, bells.data(), static_cast<DWORD>(bells.size()), &written, nullptr);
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
  Console& the = TheConsole();
  std::lock_guard<std::mutex> guard(the.lock);
  if (!the.taken) return;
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
    WriteConsoleOutputW(the.screen, cells.data(), COORD{static_cast<SHORT>(last - first + 1), 1},
                        COORD{0, 0}, &region);
  }
  if (!shownValid_ || frame.cursorColumn != shown_.cursorColumn ||
      frame.cursorRow != shown_.cursorRow) {
    SetConsoleCursorPosition(the.screen, COORD{static_cast<SHORT>(frame.cursorColumn - 1),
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
  const HANDLE input = TheConsole().input;
  if (!wait) {
    DWORD waiting = 0;
    if (!GetNumberOfConsoleInputEvents(input, &waiting)) Gone();
    if (waiting == 0) return false;
  }
  std::array<INPUT_RECORD, 64> records{};
  DWORD count = 0;
  if (!ReadConsoleInputW(input, records.data(), static_cast<DWORD>(records.size()), &count)) {
    Gone();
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
    Console& the = TheConsole();
    std::lock_guard<std::mutex> guard(the.lock);
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (GetConsoleScreenBufferInfo(the.screen, &info) && TooSmall(SizeOf(info))) {
      const WindowSize now = SizeOf(info);
      const COORD room = GetLargestConsoleWindowSize(the.screen);
      const auto grown = [](int size, int wanted, int largest) {
        return static_cast<SHORT>(std::max(size, std::min(wanted, largest)));
      };
      const SHORT columns = grown(now.columns, kColumns, room.X);
      const SHORT rows = grown(now.rows, kRows, room.Y);
      if (columns != now.columns || rows != now.rows) {
        SetConsoleScreenBufferSize(
            the.screen, COORD{std::max(info.dwSize.X, columns), std::max(info.dwSize.Y, rows)});
        const SMALL_RECT window{0, 0, static_cast<SHORT>(columns - 1),
                                static_cast<SHORT>(rows - 1)};
        SetConsoleWindowInfo(the.screen, TRUE, &window);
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
    Console& the = TheConsole();
    std::lock_guard<std::mutex> guard(the.lock);
    if (!the.taken) return;
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (!GetConsoleScreenBufferInfo(the.screen, &info)) return;
    size = SizeOf(info);
    // Only what needs changing is changed: wine reports a size change for
    // every call, even one that changes nothing, and would never stop.
    if (info.srWindow.Left != 0 || info.srWindow.Top != 0) {
      const SMALL_RECT window{0, 0, static_cast<SHORT>(size.columns - 1),
                              static_cast<SHORT>(size.rows - 1)};
      SetConsoleWindowInfo(the.screen, TRUE, &window);
    }
    if (info.dwSize.X != size.columns || info.dwSize.Y != size.rows) {
      SetConsoleScreenBufferSize(
          the.screen, COORD{static_cast<SHORT>(size.columns), static_cast<SHORT>(size.rows)});
    }
    CONSOLE_SCREEN_BUFFER_INFO after{};
    Clear(GetConsoleScreenBufferInfo(the.screen, &after) ? after.dwSize : info.dwSize);
  }
  shownValid_ = false;
  tooSmall_ = TooSmall(size);
  if (tooSmall_) {
    ShowNotice(size);
  } else if (haveFrame_) {
    Draw(last_);
  }
}

// Blanks the whole buffer in light grey on black. The caller holds the lock.
void WindowsConsoleDevice::Clear(COORD size) {
  const HANDLE screen = TheConsole().screen;
  const DWORD cells = static_cast<DWORD>(size.X) * static_cast<DWORD>(size.Y);
  DWORD done = 0;
  FillConsoleOutputCharacterW(screen, L' ', cells, COORD{0, 0}, &done);
  FillConsoleOutputAttribute(screen, kLightGreyOnBlack, cells, COORD{0, 0}, &done);
}

void WindowsConsoleDevice::ShowNotice(WindowSize size) {
  Console& the = TheConsole();
  std::lock_guard<std::mutex> guard(the.lock);
  const std::wstring lines[] = {
      L"Please make this window",
      L"at least 80 x 25 (it is " + std::to_wstring(size.columns) + L" x " +
          std::to_wstring(size.rows) + L")",
  };
  SHORT row = 0;
  for (const std::wstring& line : lines) {
    DWORD written = 0;
    WriteConsoleOutputCharacterW(the.screen, line.data(), static_cast<DWORD>(line.size()),
                                 COORD{0, row++}, &written);
  }
  SetConsoleCursorPosition(the.screen, COORD{static_cast<SHORT>(lines[1].size()), 1});
}

}  // namespace

std::unique_ptr<console::Device> Open(std::string& error) {
  Console& the = TheConsole();
  // The console itself, whatever standard input and output were redirected to.
  constexpr DWORD kAccess = GENERIC_READ | GENERIC_WRITE;
  constexpr DWORD kShare = FILE_SHARE_READ | FILE_SHARE_WRITE;
  the.input = CreateFileW(L"CONIN$", kAccess, kShare, nullptr, OPEN_EXISTING, 0, nullptr);
  the.userScreen = CreateFileW(L"CONOUT$", kAccess, kShare, nullptr, OPEN_EXISTING, 0, nullptr);
  if (the.input == INVALID_HANDLE_VALUE || the.userScreen == INVALID_HANDLE_VALUE ||
      !GetConsoleMode(the.input, &the.inputMode) ||
      !GetConsoleMode(the.userScreen, &the.userScreenMode) ||
      !GetConsoleScreenBufferInfo(the.userScreen, &the.userScreenInfo) ||
      !GetConsoleCursorInfo(the.userScreen, &the.userCursor)) {
    error = "needs a console window (there is none)";
    if (the.input != INVALID_HANDLE_VALUE) CloseHandle(the.input);
    if (the.userScreen != INVALID_HANDLE_VALUE) CloseHandle(the.userScreen);
    the.input = the.userScreen = INVALID_HANDLE_VALUE;
    return nullptr;
  }
  the.screen =
      CreateConsoleScreenBuffer(kAccess, kShare, nullptr, CONSOLE_TEXTMODE_BUFFER, nullptr);
  if (the.screen == INVALID_HANDLE_VALUE) {
    error = "cannot make a screen buffer in the console";
    CloseHandle(the.input);
    CloseHandle(the.userScreen);
    the.input = the.userScreen = INVALID_HANDLE_VALUE;
    return nullptr;
  }
  the.haveTitle = GetConsoleTitleW(the.title.data(), kTitleLength) > 0;

  SetConsoleCtrlHandler(OnControlEvent, TRUE);
  SetUnhandledExceptionFilter(OnCrash);
  // Anything that leaves through exit() rather than through the device's
  // destruction still gives the console back.
  static const bool atExitSet = std::atexit(GiveBackAtExit) == 0;
  (void)atExitSet;

  {
    std::lock_guard<std::mutex> guard(the.lock);
    // Keys one at a time as they are pressed: no line editing, no echo, and
    // Ctrl-C a key of the program rather than a signal (processed input off).
    // Window size changes come as events. Extended flags without quick edit:
    // a mouse click must not stop the program to select text.
    SetConsoleMode(the.input, ENABLE_WINDOW_INPUT | ENABLE_EXTENDED_FLAGS);
    // BEL sounds rather than showing; nothing is written as text otherwise.
    SetConsoleMode(the.screen, ENABLE_PROCESSED_OUTPUT);
    CONSOLE_CURSOR_INFO cursor{the.userCursor.dwSize, TRUE};
    SetConsoleCursorInfo(the.screen, &cursor);
    SetConsoleTitleW(L"Vireldon");
    SetConsoleActiveScreenBuffer(the.screen);
    the.taken = true;
  }
  auto device = std::make_unique<WindowsConsoleDevice>();
  device->Start();
  return device;
}

}  // namespace windows_console
