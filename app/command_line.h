// The program's two conventional arguments, answered before the terminal is
// opened: the calculator itself takes none.
#pragma once

#include <cstdio>
#include <optional>
#include <string>

namespace command_line {

// Answers --help or --version on `out`, whichever comes first (on Windows, /?
// and -h are the help too), and refuses any other argument with one line on
// `err`. Returns the exit status when
// the program is to end here (0 answered, 1 the answer could not be written,
// 2 refused), and nothing when there are no arguments and the calculator runs.
std::optional<int> Answer(int argc, const char* const argv[], std::FILE* out, std::FILE* err);

// The help that --help answers with; its list of the modules and the keys that
// run them are those of the table of modules.
std::string Usage();

}  // namespace command_line
