// What a user's terminal shows after the bytes it was given: the one model of
// a terminal the tests and the benchmark use. A small terminal (80x25 unless
// sized otherwise) with autowrap off that understands the cursor moves,
// erases and SGR colours of ANSI terminals, like xterm and tmux, and the
// switch to and from the alternate screen. It reads three kinds of bytes (see
// Source): a program's, in the pseudo-terminal tests and the benchmark; the
// screen writer's alone, in the writer's own test, where every sequence the
// writer may not rely on is a fault; and a screen as tmux's capture-pane
// prints it, in the end-to-end tests.
#pragma once

#include <cstddef>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "expected_screen.h"

namespace terminal_model {

inline constexpr int kColumns = 80;
inline constexpr int kRows = 25;

// Colours in ANSI numbering: 0-7, and 8-15 for the bright colours (SGR 90-97
// and 100-107); from a tmux capture also 16-255 of the 256-colour palette.
// -1 is the terminal's own default colour.
struct Pen {
  int text = -1;
  int background = -1;
  bool blink = false;
  friend bool operator==(const Pen&, const Pen&) = default;
};

// A colour of the console (blue in bit 0, red in bit 2) in ANSI numbering
// (red in bit 0, blue in bit 2).
constexpr int AnsiColour(int consoleColour) {
  return (consoleColour & 0b1010) | ((consoleColour & 1) << 2) | ((consoleColour & 4) >> 2);
}

struct ScreenCell {
  std::string glyph = " ";  // UTF-8; a space for an empty cell
  Pen pen;
  bool Blank() const { return glyph == " "; }
};

// Where the cursor is, as far as a program that wrote the bytes can know:
// after a character in the last column, real terminals disagree on the column.
struct Cursor {
  int column = 1;
  int row = 1;
  bool columnKnown = false;
  bool rowKnown = false;
};

// What the bytes fed to the model are, and so what it takes from them.
enum class Source {
  // A program's output to a terminal: besides the cursor moves, erases and
  // colours, mode settings (ESC [ ? ... h or l) and titles (OSC) are taken.
  kProgram,
  // The screen writer's output alone: only what the writer may rely on on
  // every terminal is taken. Anything else is a fault, among it the erases
  // but ESC [ 2 J and ESC [ K, the default colours (SGR 39 and 49), a mode or
  // a title, and a Feed that ends inside a sequence or a character. The
  // screen starts unknown, every cell "?", so a cell left unwritten shows.
  kScreenWriter,
  // A screen as `tmux capture-pane -p -e` prints it: its rows, one a line,
  // with the SGR codes of their colours carried from row to row. Nothing is
  // a fault, and the capture holds no cursor.
  kTmuxCapture,
};

class TerminalScreen {
 public:
  explicit TerminalScreen(int columns = kColumns, int rows = kRows)
      : TerminalScreen(Source::kProgram, columns, rows) {}
  explicit TerminalScreen(Source source, int columns = kColumns, int rows = kRows);

  void Feed(std::string_view bytes);
  // The window takes a new size: what still fits stays, new cells are blank.
  void Resize(int columns, int rows);
  // A terminal in a state nobody knows: junk on the screen, odd colours, the
  // cursor anywhere.
  void Scramble(std::mt19937& random);

  int Columns() const { return columns_; }
  int Rows() const { return rows_; }
  // Columns and rows from 1.
  const ScreenCell& At(int column, int row) const {
    return cells_[static_cast<std::size_t>((row - 1) * columns_ + (column - 1))];
  }
  const Cursor& CursorNow() const { return cursor_; }
  // The SGR state in force; `penKnown` is false until an SGR 0 reset.
  const Pen& PenNow() const { return pen_; }
  bool PenKnown() const { return penKnown_; }

  // The characters of `length` cells from a place, and of a whole row,
  // blanks included.
  std::string Text(int column, int row, int length) const;
  std::string RowText(int row) const { return Text(1, row, columns_); }
  bool Shows(std::string_view text) const;
  // Whether the two show the same: the size, the cursor, every glyph, the
  // background of every cell, and the colours of every glyph that is not
  // blank. A tmux capture shows a cell that was only erased without its
  // colour and holds no cursor, so where either screen is a capture, black
  // and the default background count as one and the cursor is not compared.
  bool LooksLike(const TerminalScreen& other) const;
  // Where the screen differs from the expected one, for a failure message:
  // the cells whose glyph or colours differ, and the cursor (not in a
  // capture); empty when it shows that screen. A blank is compared by its
  // background alone, and in a capture a blank on black may show the default.
  std::string DifferencesFrom(const expected_screen::Screen& expected) const;
  // Every row, for a failure message.
  std::string Dump() const;

  std::size_t Bells() const { return bells_; }
  // Bytes of mode settings (ESC [ ? ... h or l): terminal set-up, no drawing.
  std::size_t ModeBytes() const { return modeBytes_; }
  // Anything the model does not understand, or that would go wrong on a
  // real terminal.
  const std::vector<std::string>& Faults() const { return faults_; }

 private:
  ScreenCell& CellAt(int column, int row) {
    return cells_[static_cast<std::size_t>((row - 1) * columns_ + (column - 1))];
  }
  void Step(unsigned char byte);
  void Control(unsigned char byte);
  void StartCharacter(unsigned char lead);
  void EndControlSequence(char final);
  void Print(std::string glyph);
  void Apply(char final, const std::vector<int>& parameters);
  void Select(const std::vector<int>& parameters);
  void SelectFromCapture(const std::vector<int>& parameters);
  void Erase(int column, int row);
  void Fault(std::string what);
  void NeedColumn(const char* what);
  void NeedRow(const char* what);
  void NeedPosition(const char* what);
  bool Dark(int background) const;

  Source source_;
  std::vector<ScreenCell> cells_;
  int columns_ = 0;
  int rows_ = 0;
  Cursor cursor_;
  Pen pen_;
  bool penKnown_ = false;
  std::size_t bells_ = 0;
  std::size_t modeBytes_ = 0;
  std::vector<std::string> faults_;

  // The parser's place inside a sequence or a UTF-8 character.
  enum class State { kGround, kEscape, kControl, kOsc, kOscEscape };
  State state_ = State::kGround;
  std::string sequence_;
  std::string utf8_;
  std::size_t utf8Length_ = 0;
};

// The screen a tmux capture (capture-pane -p -e) shows.
TerminalScreen ReadTmuxCapture(std::string_view capture);

}  // namespace terminal_model
