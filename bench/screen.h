// The benchmark reads the program's screens off the tests' model of a terminal.
#pragma once

#include "tests/terminal_model.h"

namespace bench {

using terminal_model::Cursor;
using terminal_model::kColumns;
using terminal_model::kRows;
using terminal_model::Pen;
using terminal_model::ScreenCell;
using terminal_model::TerminalScreen;

}  // namespace bench
