// Program entry on Windows: answer --help or --version if asked, else open the
// console, run the calculator, give the console back.
#include <cstdio>
#include <string>

#include "app/command_line.h"
#include "app/main_menu.h"
#include "windows/windows_console.h"

int main(int argc, char* argv[]) {
  if (const auto status = command_line::Answer(argc, argv, stdout, stderr)) return *status;
  std::string error;
  const auto device = windows_console::Open(error);
  if (!device) {
    std::fprintf(stderr, "vireldon: %s\n", error.c_str());
    return 1;
  }
  return main_menu::RunProgram(*device);
}
