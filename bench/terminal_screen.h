// What a user's terminal shows after the bytes the program wrote: a small
// 80x25 terminal with autowrap off that understands the cursor moves, erases
// and SGR colours of ANSI terminals, like xterm and tmux. The benchmark reads
// the screens from it, and the least bytes that could draw them.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace bench {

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
  void Feed(std::string_view bytes);

  const ScreenCell& At(int column, int row) const {
    return cells_[(row - 1) * kColumns + (column - 1)];
  }
  const Cursor& CursorNow() const { return cursor_; }
  // The SGR state in force; `penKnown` is false until an SGR 0 reset.
  const Pen& PenNow() const { return pen_; }
  bool PenKnown() const { return penKnown_; }

  // The characters of a row, blanks included.
  std::string RowText(int row) const;
  bool Shows(std::string_view text) const;

  std::size_t Bells() const { return bells_; }
  // Bytes of mode settings (ESC [ ? ... h or l): terminal set-up, no drawing.
  std::size_t ModeBytes() const { return modeBytes_; }
  // Anything the model does not understand, or that would go wrong on a
  // real terminal.
  const std::vector<std::string>& Faults() const { return faults_; }

 private:
  ScreenCell& At(int column, int row) { return cells_[(row - 1) * kColumns + (column - 1)]; }
  void Step(unsigned char byte);
  void Print(std::string glyph);
  void Apply(char final, const std::vector<int>& parameters);
  void Select(const std::vector<int>& parameters);
  void Erase(int column, int row);
  void Fault(std::string what);

  std::array<ScreenCell, kColumns * kRows> cells_{};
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

}  // namespace bench
