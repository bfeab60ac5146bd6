// The Windows console back end: the only part of the program that touches the
// Windows console. windows/ is this back end, the console it takes and
// gives back (console_window.h), the calls it makes on it (console_calls.h)
// and its key translation (console_keys.h); above the kit and the encodings,
// below the program's entry.
#pragma once

#include <memory>
#include <string>

#include "kit/console.h"

namespace windows_console {

// The console calls the device makes (console_calls.h, which brings in the
// Windows headers that the program's entry does without).
class ConsoleCalls;

// Opens the console the program runs in, shows a screen buffer of the
// program's own in it, grows a window smaller than 80x25 if the console will
// (and gives a window that is the program's alone 80x25), takes the keys raw (Ctrl-C is a key), and
// installs the handlers that give the console back when the program is ended from outside. Returns
// nothing and sets `error`, one line, when there is no console. The console is given back when the
// device is destroyed: its modes, its screen buffer with what it showed, the cursor and the
// colours.
std::unique_ptr<console::Device> Open(std::string& error);

// The device on the console behind `console`, which it gives back as it goes:
// what Open makes on the real console, and the unit tests on a console of
// their own. The window is sized, and the notice shown, as Open does.
std::unique_ptr<console::Device> OpenOn(std::unique_ptr<ConsoleCalls> console);

}  // namespace windows_console
