// A screen as the tests expect it, written once by hand in a file of
// tests/screens/ (the form is described at the top of main_menu.txt) and read
// by every harness: the unit tests compare the console's frame with it, the
// terminal tests what a terminal shows, the Windows test the console's cells,
// the benchmark's plain painter paints it. The browser test reads the same
// file with expected_screen.mjs.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace expected_screen {

inline constexpr int kColumns = 80;
inline constexpr int kRows = 25;

// Colours in the console's numbering: text 0-15, background 0-7, blue in bit
// 0 and red in bit 2.
struct Colours {
  int text = 7;
  int background = 0;
  friend bool operator==(const Colours&, const Colours&) = default;
};

// A key the screen offers, and where it stands.
struct Offer {
  std::string key;    // "1", "F10"
  std::string words;  // what it does; may be empty
  int column = 0;
  int row = 0;
  int width = 0;
  bool onBar = false;  // named on the prompt bar
  // As the file writes it: "KEY WORDS @COLUMN,ROW+WIDTH", and " bar" after it.
  std::string Text() const;
};

struct Screen {
  std::vector<std::string> glyphs;  // one UTF-8 character a cell, row by row
  std::vector<Colours> colours;
  int cursorColumn = 1;
  int cursorRow = 1;
  std::vector<Offer> offers;  // in the order of their keys

  // Columns and rows from 1.
  const std::string& Glyph(int column, int row) const { return glyphs[Index(column, row)]; }
  const Colours& ColoursAt(int column, int row) const { return colours[Index(column, row)]; }
  bool Blank(int column, int row) const { return Glyph(column, row) == " "; }
  // The characters of a row, all 80, in UTF-8.
  std::string Row(int row) const;
  // The keys offered by the screen's own lines, not by its prompt bar: a
  // menu's choices.
  std::vector<Offer> Choices() const;

 private:
  static std::size_t Index(int column, int row) {
    return static_cast<std::size_t>((row - 1) * kColumns + (column - 1));
  }
};

// Reads a screen from the text of its file. Throws std::runtime_error naming
// the line at fault when the text is not a whole screen in this form.
Screen Parse(std::string_view text);

// The main menu, from tests/screens/main_menu.txt in the source tree
// (VIRELDON_SOURCE_DIR, given to every target that reads it); read once.
const Screen& MainMenu();

}  // namespace expected_screen
