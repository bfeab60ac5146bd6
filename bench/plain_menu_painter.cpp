// The memory yardstick of the benchmark: a minimal C++ program that paints the
// same main menu with plain ANSI, every one of the 80x25 cells, in one write,
// then waits for one byte and ends. It keeps no more than it must: the cells,
// made at build time from the tests' description of the menu, and the bytes
// of the one write.
#include <termios.h>
#include <unistd.h>

#include <string>
#include <string_view>

namespace {

// A cell of the menu: its glyph, UTF-8 and ended by a zero byte, and its
// colours as SGR codes. A table of them is constant data the program is
// loaded with, nothing to relocate.
struct Cell {
  char glyph[4];
  int foreground;
  int background;
};

// kMainMenu, kCursorColumn and kCursorRow, made at build time from the tests'
// description of the main menu (tests/screens/main_menu.txt).
#include "main_menu_cells.h"

// Every cell, each row from its first column, both colours whenever one changes.
std::string Paint() {
  std::string out;
  int foreground = -1;
  int background = -1;
  for (int row = 0; row < 25; ++row) {
    out += "\x1b[" + std::to_string(row + 1) + ";1H";
    for (const Cell& cell : kMainMenu[row]) {
      if (cell.foreground != foreground || cell.background != background) {
        foreground = cell.foreground;
        background = cell.background;
        out += "\x1b[" + std::to_string(foreground) + ";" + std::to_string(background) + "m";
      }
      out += cell.glyph;
    }
  }
  return out + "\x1b[" + std::to_string(kCursorRow) + ";" + std::to_string(kCursorColumn) + "H";
}

void WriteAll(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = write(STDOUT_FILENO, bytes.data(), bytes.size());
    if (written <= 0) return;
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
}

}  // namespace

int main() {
  termios found{};
  const bool isTerminal = tcgetattr(STDIN_FILENO, &found) == 0;
  if (isTerminal) {
    termios raw = found;
    raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);  // one byte ends the wait, unechoed
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    tcsetattr(STDIN_FILENO, TCSANOW, &raw);
  }
  WriteAll(Paint());
  char key = 0;
  [[maybe_unused]] const ssize_t got = read(STDIN_FILENO, &key, 1);
  WriteAll("\x1b[0m\x1b[2J\x1b[H");
  if (isTerminal) tcsetattr(STDIN_FILENO, TCSANOW, &found);
  return 0;
}
