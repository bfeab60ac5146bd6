// Program entry: answer --help or --version if asked, else open the terminal,
// run the calculator, restore the terminal.
#include <cstdio>
#include <string>

#include "app/command_line.h"
#include "app/main_menu.h"
#include "terminal/terminal.h"

int main(int argc, char* argv[]) {
  if (const auto status = command_line::Answer(argc, argv, stdout, stderr)) return *status;
  std::string error;
  const auto device = terminal::Open(error);
  if (!device) {
    std::fprintf(stderr, "vireldon: %s\n", error.c_str());
    return 1;
  }
  return main_menu::RunProgram(*device);
}
