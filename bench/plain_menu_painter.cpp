// The memory yardstick of the benchmark: a minimal C++ program that paints the
// same main menu with plain ANSI, every one of the 80x25 cells, in one write,
// then waits for one byte and ends. It keeps no more than it must: the cells,
// and the bytes of the one write.
#include <termios.h>
#include <unistd.h>

#include <array>
#include <string>
#include <string_view>

namespace {

constexpr int kWhite = 97;
constexpr int kYellow = 93;
constexpr int kBlackBack = 40;
constexpr int kRedBack = 41;
constexpr int kBlueBack = 44;
constexpr int kMagentaBack = 45;

struct Cell {
  std::string_view glyph = " ";
  int foreground = kWhite;
  int background = kBlackBack;
};

std::array<std::array<Cell, 80>, 25> screen;

std::size_t GlyphLength(unsigned char lead) {
  if (lead >= 0xF0) return 4;
  if (lead >= 0xE0) return 3;
  if (lead >= 0xC0) return 2;
  return 1;
}

// UTF-8 text, one glyph per cell, from a column of a row (both from 1).
void Put(int column, int row, std::string_view text, int foreground, int background) {
  for (std::size_t i = 0; i < text.size() && column <= 80; ++column) {
    const std::size_t length = GlyphLength(static_cast<unsigned char>(text[i]));
    screen[row - 1][column - 1] = Cell{text.substr(i, length), foreground, background};
    i += length;
  }
}

void Fill(int column, int row, std::string_view glyph, int count, int foreground, int background) {
  for (int i = 0; i < count; ++i) Put(column + i, row, glyph, foreground, background);
}

void DrawMenu() {
  Put(1, 1, "╔", kWhite, kBlackBack);
  Fill(2, 1, "═", 78, kWhite, kBlackBack);
  Put(80, 1, "╗", kWhite, kBlackBack);
  for (int row = 2; row <= 23; ++row) {
    Put(1, row, "║", kWhite, kBlackBack);
    Put(80, row, "║", kWhite, kBlackBack);
  }
  Put(1, 24, "╚", kWhite, kBlackBack);
  Fill(2, 24, "═", 78, kWhite, kBlackBack);
  Put(80, 24, "╝", kWhite, kBlackBack);

  Put(24, 3, "┌", kWhite, kMagentaBack);
  Fill(25, 3, "─", 28, kWhite, kMagentaBack);
  Put(53, 3, "┐", kWhite, kMagentaBack);
  for (int row = 4; row <= 6; ++row) {
    Put(24, row, "│", kWhite, kMagentaBack);
    Fill(25, row, " ", 28, kWhite, kMagentaBack);
    Put(53, row, "│", kWhite, kMagentaBack);
  }
  Put(24, 7, "└", kWhite, kMagentaBack);
  Fill(25, 7, "─", 28, kWhite, kMagentaBack);
  Put(53, 7, "┘", kWhite, kMagentaBack);
  Put(35, 5, "Vireldon", kWhite, kMagentaBack);
  Put(43, 4, "tm", kWhite, kMagentaBack);

  Put(32, 9, "Version 2.1E", kWhite, kBlackBack);

  for (int row = 14; row <= 20; ++row) Fill(9, row, " ", 63, kYellow, kBlueBack);
  Put(9, 14, "<1>  Tally Intake & Output", kYellow, kBlueBack);
  Put(44, 14, "<5>  Conversions", kYellow, kBlueBack);
  Put(9, 16, "<2>  Drug Dosages", kYellow, kBlueBack);
  Put(44, 16, "<6>  Desirable Body Weight", kYellow, kBlueBack);
  Put(9, 18, "<3>  I.V. Flow Rates (Standard)", kYellow, kBlueBack);
  Put(44, 18, "<7>  Enteral Feedings", kYellow, kBlueBack);
  Put(9, 20, "<4>  I.V. Flow Rates (Mcg/Kg/Min)", kYellow, kBlueBack);
  Put(44, 20, "<8>  Notes and Instructions", kYellow, kBlueBack);

  Fill(9, 22, " ", 63, kWhite, kRedBack);
  Put(24, 22, "Utilities for Clinical Nurses", kWhite, kRedBack);

  Put(15, 24, "[ Press Key of Your Choice or <F10> to Exit to DOS ]", kWhite, kBlackBack);
}

// Every cell, each row from its first column, both colours whenever one changes.
std::string Paint() {
  std::string out;
  int foreground = -1;
  int background = -1;
  for (int row = 0; row < 25; ++row) {
    out += "\x1b[" + std::to_string(row + 1) + ";1H";
    for (const Cell& cell : screen[row]) {
      if (cell.foreground != foreground || cell.background != background) {
        foreground = cell.foreground;
        background = cell.background;
        out += "\x1b[" + std::to_string(foreground) + ";" + std::to_string(background) + "m";
      }
      out += cell.glyph;
    }
  }
  return out + "\x1b[24;67H";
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
  DrawMenu();
  WriteAll(Paint());
  char key = 0;
  [[maybe_unused]] const ssize_t got = read(STDIN_FILENO, &key, 1);
  WriteAll("\x1b[0m\x1b[2J\x1b[H");
  if (isTerminal) tcsetattr(STDIN_FILENO, TCSANOW, &found);
  return 0;
}
