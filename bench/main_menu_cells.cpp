// Writes the main menu's cells for the plain painter, as a header of C++
// constants, from the tests' description of the menu
// (tests/screens/main_menu.txt). It runs at build time, so the painter itself
// reads and parses nothing: its memory is that of a program that holds the
// cells and paints them, and no more.
//
//   bench_main_menu_cells OUTPUT.h
#include <cstdio>
#include <exception>
#include <fstream>
#include <string>

#include "tests/expected_screen.h"
#include "tests/terminal_model.h"

namespace {

// The SGR codes of a console colour: the light colours are the 90s.
int TextCode(int colour) {
  const int ansi = terminal_model::AnsiColour(colour);
  return ansi < 8 ? 30 + ansi : 90 + ansi - 8;
}
int BackgroundCode(int colour) { return 40 + terminal_model::AnsiColour(colour); }

// A glyph as a C++ string literal, its bytes beyond ASCII escaped in octal
// (an octal escape takes three digits at most, so what follows stays itself).
std::string Literal(const std::string& glyph) {
  std::string literal = "\"";
  for (const char c : glyph) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x80) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\%03o", byte);
      literal += escaped;
    } else {
      if (c == '"' || c == '\\') literal += '\\';
      literal += c;
    }
  }
  return literal + "\"";
}

}  // namespace

int main(int argc, char* argv[]) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUTPUT.h\n", argv[0]);
    return 2;
  }
  try {
    const expected_screen::Screen& menu = expected_screen::MainMenu();
    std::string header =
        "// The main menu's cells for the plain painter: its glyph, text and background SGR\n"
        "// codes. Made at build time from tests/screens/main_menu.txt.\n"
        "#pragma once\n\n"
        "inline constexpr int kCursorColumn = " +
        std::to_string(menu.cursorColumn) +
        ";\ninline constexpr int kCursorRow = " + std::to_string(menu.cursorRow) +
        ";\n\ninline constexpr Cell kMainMenu[25][80] = {\n";
    for (int row = 1; row <= expected_screen::kRows; ++row) {
      header += "    {";
      for (int column = 1; column <= expected_screen::kColumns; ++column) {
        const expected_screen::Colours& colours = menu.ColoursAt(column, row);
        header += "{" + Literal(menu.Glyph(column, row)) + ", " +
                  std::to_string(TextCode(colours.text)) + ", " +
                  std::to_string(BackgroundCode(colours.background)) + "}, ";
      }
      header += "},\n";
    }
    header += "};\n";
    std::ofstream out(argv[1], std::ios::binary);
    out << header;
    if (!out.flush()) {
      std::fprintf(stderr, "cannot write %s\n", argv[1]);
      return 1;
    }
  } catch (const std::exception& fault) {
    std::fprintf(stderr, "%s\n", fault.what());
    return 1;
  }
  return 0;
}
