#include "windows/console_window.h"

#include <array>
#include <cstdlib>

namespace windows_console::window {
namespace {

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

void CloseAll(Console& the) {
  for (HANDLE* handle : {&the.input, &the.userScreen, &the.screen}) {
    if (*handle != INVALID_HANDLE_VALUE) CloseHandle(*handle);
    *handle = INVALID_HANDLE_VALUE;
  }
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

// The console's input and the user's screen, as they are found, and a screen
// buffer of the program's own; false, saying why, where there is no console.
bool OpenTheConsole(Console& the, std::string& error) {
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
    CloseAll(the);
    return false;
  }
  the.screen =
      CreateConsoleScreenBuffer(kAccess, kShare, nullptr, CONSOLE_TEXTMODE_BUFFER, nullptr);
  if (the.screen == INVALID_HANDLE_VALUE) {
    error = "cannot make a screen buffer in the console";
    CloseAll(the);
    return false;
  }
  the.haveTitle = GetConsoleTitleW(the.title.data(), kTitleLength) > 0;
  return true;
}

// The program's modes, cursor and title on the console, and its screen buffer
// the one shown.
void SetTheProgramsModes(Console& the) {
  // Keys one at a time as they are pressed: no line editing, no echo, and
  // Ctrl-C a key of the program rather than a signal (processed input off).
  // Window size changes come as events. Extended flags without quick edit:
  // a mouse click must not stop the program to select text.
  SetConsoleMode(the.input, ENABLE_WINDOW_INPUT | ENABLE_EXTENDED_FLAGS);
  // BEL sounds rather than showing; nothing else is written as text.
  SetConsoleMode(the.screen, ENABLE_PROCESSED_OUTPUT);
  CONSOLE_CURSOR_INFO cursor{the.userCursor.dwSize, TRUE};
  SetConsoleCursorInfo(the.screen, &cursor);
  SetConsoleTitleW(L"Vireldon");
  SetConsoleActiveScreenBuffer(the.screen);
}

}  // namespace

bool Take(std::string& error) {
  Console& the = TheConsole();
  if (!OpenTheConsole(the, error)) return false;

  SetConsoleCtrlHandler(OnControlEvent, TRUE);
  SetUnhandledExceptionFilter(OnCrash);
  // Anything that leaves through exit() rather than through Close still
  // gives the console back.
  static const bool atExitSet = std::atexit(GiveBackAtExit) == 0;
  (void)atExitSet;

  std::lock_guard<std::mutex> guard(the.lock);
  SetTheProgramsModes(the);
  the.taken = true;
  return true;
}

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

namespace {

// Gives the console back and closes what Take opened.
void Close() {
  GiveBack();
  SetConsoleCtrlHandler(OnControlEvent, FALSE);
  Console& the = TheConsole();
  std::lock_guard<std::mutex> guard(the.lock);
  CloseAll(the);
}

// The console has gone: nobody is left to show anything to.
[[noreturn]] void Gone() {
  GiveBack();
  std::exit(1);
}

// The program's screen buffer, held for one call: while a Drawing lasts the
// console is not given back under it. It is false, and nothing is to be
// drawn, once the console has been given back.
class Drawing {
 public:
  Drawing() : guard_(TheConsole().lock) {}
  explicit operator bool() const { return TheConsole().taken; }
  HANDLE Screen() const { return TheConsole().screen; }

 private:
  std::lock_guard<std::mutex> guard_;
};

class RealConsoleCalls final : public ConsoleCalls {
 public:
  ~RealConsoleCalls() override { Close(); }

  bool GetScreenBufferInfo(CONSOLE_SCREEN_BUFFER_INFO& info) override {
    const Drawing drawing;
    return drawing && GetConsoleScreenBufferInfo(drawing.Screen(), &info);
  }
  COORD GetLargestWindowSize() override {
    const Drawing drawing;
    return drawing ? GetLargestConsoleWindowSize(drawing.Screen()) : COORD{0, 0};
  }
  void SetScreenBufferSize(COORD size) override {
    const Drawing drawing;
    if (drawing) SetConsoleScreenBufferSize(drawing.Screen(), size);
  }
  void SetWindowInfo(const SMALL_RECT& window) override {
    const Drawing drawing;
    if (drawing) SetConsoleWindowInfo(drawing.Screen(), TRUE, &window);
  }
  void WriteOutput(const CHAR_INFO* cells, COORD size, SMALL_RECT& region) override {
    const Drawing drawing;
    if (drawing) WriteConsoleOutputW(drawing.Screen(), cells, size, COORD{0, 0}, &region);
  }
  void WriteOutputCharacter(std::wstring_view text, COORD at) override {
    const Drawing drawing;
    DWORD written = 0;
    if (drawing) {
      WriteConsoleOutputCharacterW(drawing.Screen(), text.data(), static_cast<DWORD>(text.size()),
                                   at, &written);
    }
  }
  void FillOutput(wchar_t character, WORD attribute, DWORD count) override {
    const Drawing drawing;
    if (!drawing) return;
    DWORD done = 0;
    FillConsoleOutputCharacterW(drawing.Screen(), character, count, COORD{0, 0}, &done);
    FillConsoleOutputAttribute(drawing.Screen(), attribute, count, COORD{0, 0}, &done);
  }
  void SetCursorPosition(COORD at) override {
    const Drawing drawing;
    if (drawing) SetConsoleCursorPosition(drawing.Screen(), at);
  }
  void Write(std::wstring_view text) override {
    const Drawing drawing;
    DWORD written = 0;
    if (drawing) {
      WriteConsoleW(drawing.Screen(), text.data(), static_cast<DWORD>(text.size()), &written,
                    nullptr);
    }
  }

  // The input is read without the lock: a read that waits must not keep the
  // console from being given back meanwhile.
  DWORD ReadInput(INPUT_RECORD* records, DWORD capacity, bool wait) override {
    const HANDLE input = TheConsole().input;
    if (!wait) {
      DWORD waiting = 0;
      if (!GetNumberOfConsoleInputEvents(input, &waiting)) Gone();
      if (waiting == 0) return 0;
    }
    DWORD count = 0;
    if (!ReadConsoleInputW(input, records, capacity, &count)) Gone();
    return count;
  }

  // A console made for the program alone has the program as its one process;
  // a console with no window of its own (wine's, in a terminal) is left to
  // the terminal's size.
  bool OwnsWindow() override {
    DWORD processes[2];
    return GetConsoleProcessList(processes, 2) == 1 && GetConsoleWindow() != nullptr;
  }
};

}  // namespace

std::unique_ptr<ConsoleCalls> Calls() { return std::make_unique<RealConsoleCalls>(); }

}  // namespace windows_console::window
