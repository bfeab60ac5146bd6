// The Windows console back end: the only part of the program that touches the
// Windows console. shell/windows/ is this back end, the console it takes and
// gives back (console_window.h) and its key translation (console_keys.h);
// above the kit and the encodings, below the program's entry.
#pragma once

#include <memory>
#include <string>

#include "shell/kit/console.h"

namespace windows_console {

// Opens the console the program runs in, shows a screen buffer of the
// program's own in it, grows a window smaller than 80x25 if the console will,
// takes the keys raw (Ctrl-C is a key), and installs the handlers that give
// the console back when the program is ended from outside. Returns nothing
// and sets `error`, one line, when there is no console. The console is given
// back when the device is destroyed: its modes, its screen buffer with what
// it showed, the cursor and the colours.
std::unique_ptr<console::Device> Open(std::string& error);

}  // namespace windows_console
