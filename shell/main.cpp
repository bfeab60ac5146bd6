// Program entry: open the terminal, run the calculator, restore the terminal.
#include <cstdio>
#include <string>

#include "shell/main_menu.h"
#include "shell/terminal.h"

int main() {
  std::string error;
  const auto device = terminal::Open(error);
  if (!device) {
    std::fprintf(stderr, "vireldon: %s\n", error.c_str());
    return 1;
  }
  return main_menu::RunProgram(*device);
}
