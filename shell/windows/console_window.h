// The Windows console itself: its input, the user's screen buffer and the
// program's own, taking them (the input mode the program needs, its screen
// buffer shown) and giving them back as they were found. Giving back is safe
// from any thread, so whatever ends the program gives the console back: the
// control events (which arrive on a thread of their own), a crash, exit().
#pragma once

#include <windows.h>

#include <mutex>
#include <string>

namespace windows_console::window {

// Finds the console, whatever standard input and output were redirected to,
// shows a screen buffer of the program's own in it, takes the keys raw and
// installs the handlers that give the console back. False, with a line in
// `error`, when there is no console; nothing has changed in it then.
bool Take(std::string& error);
// Puts the console back as it was found: its input mode, the user's screen
// buffer with its size, mode, cursor and colours, and the title. Any thread,
// more than once.
void GiveBack();
// Gives the console back and closes what Take opened.
void Close();
// The console has gone (its window closed under the program): nobody is left
// to show anything to.
[[noreturn]] void Gone();

HANDLE Input();

std::mutex& DrawingLock();

// The program's screen buffer, held for drawing: while a Drawing lasts the
// console is not given back under it. It is false, and nothing is to be
// drawn, once the console has been given back.
class Drawing {
 public:
  Drawing();
  explicit operator bool() const;
  HANDLE Screen() const;

 private:
  std::lock_guard<std::mutex> guard_;
};

}  // namespace windows_console::window
