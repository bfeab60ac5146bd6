// What a user's terminal shows after the bytes the program wrote: a small
// terminal (80x25 unless sized otherwise) with autowrap off that understands
// the cursor moves, erases and SGR colours of ANSI terminals, like xterm and
// tmux, and the switch to and from the alternate screen. The pseudo-terminal
// tests compare the screens it shows; the benchmark reads them, and the least
// bytes that could draw them.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace terminal_model {

inline constexpr int kColumns = 80;
inline constexpr int kRows = 25;

// Colours in ANSI numbering: 0-7, and 8-15 for the bright text colours (SGR
// 90-97). -1 is the terminal's own default colour.
struct Pen {
  int text = -1;
  int background = -1;
  bool blink = false;
  friend bool operator==(const Pen&, const Pen&) = default;
};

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

class TerminalScreen {
 public:
  explicit TerminalScreen(int columns = kColumns, int rows = kRows) { Resize(columns, rows); }

  void Feed(std::string_view bytes);
  // The window takes a new size: what still fits stays, new cells are blank.
  void Resize(int columns, int rows);

  int Columns() const { return columns_; }
  int Rows() const { return rows_; }
  const ScreenCell& At(int column, int row) const {
    return cells_[static_cast<std::size_t>((row - 1) * columns_ + (column - 1))];
  }
  const Cursor& CursorNow() const { return cursor_; }
  // The SGR state in force; `penKnown` is false until an SGR 0 reset.
  const Pen& PenNow() const { return pen_; }
  bool PenKnown() const { return penKnown_; }

  // The characters of a row, blanks included.
  std::string RowText(int row) const;
  bool Shows(std::string_view text) const;
  // Whether the two show the same: the size, the cursor, every glyph, the
  // background of every cell, and the colours of every glyph that is not blank.
  bool LooksLike(const TerminalScreen& other) const;
  // Every row, for a failure message.
  std::string Dump() const;

  std::size_t Bells() const { return bells_; }
  // Bytes of mode settings (ESC [ ? ... h or l): terminal set-up, no drawing.
  std::size_t ModeBytes() const { return modeBytes_; }
  // Anything the model does not understand, or that would go wrong on a
  // real terminal.
  const std::vector<std::string>& Faults() const { return faults_; }

 private:
  ScreenCell& At(int column, int row) {
    return cells_[static_cast<std::size_t>((row - 1) * columns_ + (column - 1))];
  }
  void Step(unsigned char byte);
  void Print(std::string glyph);
  void Apply(char final, const std::vector<int>& parameters);
  void Select(const std::vector<int>& parameters);
  void Erase(int column, int row);
  void Fault(std::string what);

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

}  // namespace terminal_model
