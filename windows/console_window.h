// The Windows console itself: its input, the user's screen buffer and the
// program's own, taking them (the input mode the program needs, its screen
// buffer shown) and giving them back as they were found. Giving back is safe
// from any thread, so whatever ends the program gives the console back: the
// control events (which arrive on a thread of their own), a crash, exit().
#pragma once

#include <windows.h>

#include <memory>
#include <string>

#include "windows/console_calls.h"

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
// The calls on the console Take took: on the program's screen buffer while
// the console is the program's, and on nothing once it has been given back,
// so that nothing is drawn under the user's screen. Destroying them gives the
// console back and closes what Take opened. When the console has gone (its
// window closed under the program), reading its input ends the program.
std::unique_ptr<ConsoleCalls> Calls();

}  // namespace windows_console::window
