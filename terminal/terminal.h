// The real terminal back end: the only part of the program that touches file
// descriptors, termios and signals. terminal/ is this back end and its
// screen writer; above the kit and the encodings, below the program's entry.
#pragma once

#include <memory>
#include <string>

#include "kit/console.h"

namespace terminal {

// Opens the user's terminal (/dev/tty, else standard input and output when they
// are a terminal), puts it in raw mode on the alternate screen, asks a window
// smaller than 80x25 to grow, and installs the signal handlers that restore it.
// Returns nothing and sets `error`, one line, when standard input is not a
// terminal, when there is no terminal, or when TERM says that the terminal
// cannot position the cursor ("dumb"); nothing has been written to it then.
// The terminal is restored when the device is destroyed.
std::unique_ptr<console::Device> Open(std::string& error);

}  // namespace terminal
