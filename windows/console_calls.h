// The console calls the Windows back end's device makes, behind one small
// interface: the real console's (console_window.h) when the program runs, and
// a console of their own in the unit tests, which can then resize a window,
// which the host the tests run under never does. Each call is the Windows
// console function of that name, on the program's screen buffer or on the
// console's input.
#pragma once

#include <windows.h>

#include <string_view>

namespace windows_console {

class ConsoleCalls {
 public:
  virtual ~ConsoleCalls() = default;

  // The screen buffer's size, its window and its cursor; false when there is
  // none to draw on (the console has been given back).
  virtual bool GetScreenBufferInfo(CONSOLE_SCREEN_BUFFER_INFO& info) = 0;
  // The largest window the screen has room for, in cells.
  virtual COORD GetLargestWindowSize() = 0;
  virtual void SetScreenBufferSize(COORD size) = 0;
  // The window, as absolute coordinates in the buffer.
  virtual void SetWindowInfo(const SMALL_RECT& window) = 0;
  virtual void WriteOutput(const CHAR_INFO* cells, COORD size, SMALL_RECT& region) = 0;
  virtual void WriteOutputCharacter(std::wstring_view text, COORD at) = 0;
  // `count` cells from the top left, their character and attribute.
  virtual void FillOutput(wchar_t character, WORD attribute, DWORD count) = 0;
  virtual void SetCursorPosition(COORD at) = 0;
  // Text written as text: the console sounds BEL and moves no cursor for it.
  virtual void Write(std::wstring_view text) = 0;

  // Reads the input events that are waiting into `records`, or with `wait`
  // waits for at least one; returns how many were read.
  virtual DWORD ReadInput(INPUT_RECORD* records, DWORD capacity, bool wait) = 0;

  // Whether the console window is the program's alone: made for it (started
  // from the Start menu or Explorer) and shared with no other program, so
  // that the program may give it the size it needs.
  virtual bool OwnsWindow() = 0;
};

}  // namespace windows_console
