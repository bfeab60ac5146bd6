/*
 * Replays a byte stream onto a grid of cells, so that tests can examine the picture the bytes
 * leave. Feed drives Step, a state machine that hands finished glyphs to Print and finished
 * control sequences to Apply, which passes colour codes on to Select. Cursor, pen and parser state
 * live in members and carry over from one call to the next. Input the model cannot follow is
 * recorded through Fault rather than thrown, and parsing goes on with the next byte.
 */
#include "tests/terminal_model.h"

#include <algorithm>

namespace terminal_model {

// Chunks may be cut anywhere, even inside an escape sequence or a UTF-8 character, because the
// half-read part waits in state_, sequence_ and utf8_.
void TerminalScreen::Feed(std::string_view bytes) {
  for (const char byte : bytes) Step(static_cast<unsigned char>(byte));
}

// Both sizes must be at least 1, as the cursor is clamped to them. The constructor calls this too,
// with the old size still 0 x 0, so nothing is copied then.
void TerminalScreen::Resize(int columns, int rows) {
  std::vector<ScreenCell> cells(static_cast<std::size_t>(columns * rows));
  for (int row = 1; row <= std::min(rows, rows_); ++row) {
    for (int column = 1; column <= std::min(columns, columns_); ++column) {
      // The target index uses the new width while At still uses the old one: going from 80 to 60
      // columns, column 3 of row 2 moves from index 82 to 62. Hence columns_ and cells_ may change
      // only after the loops.
      cells[static_cast<std::size_t>((row - 1) * columns + column - 1)] = At(column, row);
    }
  }
  cells_ = std::move(cells);
  columns_ = columns;
  rows_ = rows;
  cursor_.column = std::min(cursor_.column, columns_);
  cursor_.row = std::min(cursor_.row, rows_);
}

// Glyphs are UTF-8 strings, so an offset into the result is in bytes and is not a column number
// once a glyph is longer than one byte.
std::string TerminalScreen::RowText(int row) const {
  std::string text;
  for (int column = 1; column <= columns_; ++column) text += At(column, row).glyph;
  return text;
}

bool TerminalScreen::LooksLike(const TerminalScreen& other) const {
  // Equal sizes also keep the index into other.cells_ below within range.
  if (columns_ != other.columns_ || rows_ != other.rows_) return false;
  if (cursor_.column != other.cursor_.column || cursor_.row != other.cursor_.row) return false;
  for (std::size_t i = 0; i < cells_.size(); ++i) {
    const ScreenCell& a = cells_[i];
    const ScreenCell& b = other.cells_[i];
    if (a.glyph != b.glyph || a.pen.background != b.pen.background) return false;
    // A space shows no text colour or blink, so those may differ on blank cells; the background is
    // visible there and was compared above.
    if (!a.Blank() && (a.pen.text != b.pen.text || a.pen.blink != b.pen.blink)) return false;
  }
  return true;
}

std::string TerminalScreen::Dump() const {
  std::string text;
  for (int row = 1; row <= rows_; ++row) text += RowText(row) + '\n';
  return text;
}

// Each row is searched by itself, so text running over from one row to the next is not found.
bool TerminalScreen::Shows(std::string_view text) const {
  for (int row = 1; row <= rows_; ++row) {
    if (RowText(row).find(text) != std::string::npos) return true;
  }
  return false;
}

void TerminalScreen::Fault(std::string what) {
  // Only the first 20 faults are kept, so a long bad stream cannot grow the list without end.
  if (faults_.size() < 20) faults_.push_back(std::move(what));
}

void TerminalScreen::Step(unsigned char byte) {
  switch (state_) {
    case State::kEscape:
      if (byte == '[') {
        state_ = State::kControl;
        sequence_.clear();
      } else if (byte == ']') {
        state_ = State::kOsc;
      } else {
        Fault("ESC " + std::string(1, static_cast<char>(byte)));
        state_ = State::kGround;
      }
      return;
    case State::kControl:
      if (byte >= 0x40 && byte <= 0x7E) {
        // Set before the sequence is interpreted, so that the early returns below also leave the
        // parser ready for ordinary text.
        state_ = State::kGround;
        if (!sequence_.empty() && sequence_[0] == '?') {
          // For ESC [ ? 2 5 l, sequence_ holds "?25", so 3 + 3 = 6 bytes are counted.
          modeBytes_ += sequence_.size() + 3;  // ESC, [ and the final byte
          // The alternate screen, entered or left, shows cleared here.
          if (sequence_ == "?1049") std::fill(cells_.begin(), cells_.end(), ScreenCell{});
          return;
        }
        // -1 marks an omitted parameter, and the list is never empty: no digits give {-1}, "5;"
        // gives {5, -1}, and "12" goes from -1 to 1 to 12.
        std::vector<int> parameters{-1};
        for (const char c : sequence_) {
          if (c >= '0' && c <= '9') {
            parameters.back() = std::max(parameters.back(), 0) * 10 + (c - '0');
          } else if (c == ';') {
            parameters.push_back(-1);
          } else {
            Fault("CSI with " + sequence_);
            return;
          }
        }
        Apply(static_cast<char>(byte), parameters);
      } else {
        sequence_ += static_cast<char>(byte);
      }
      return;
    case State::kOsc:
      if (byte == '\a') state_ = State::kGround;  // a BEL that ends an OSC is no bell
      if (byte == 0x1B) state_ = State::kOscEscape;
      return;
    // Only a backslash after the ESC ends the string; another byte returns to skipping its text.
    case State::kOscEscape: state_ = byte == '\\' ? State::kGround : State::kOsc; return;
    case State::kGround: break;
  }

  if (!utf8_.empty()) {
    // A byte that does not continue the character drops the partial one, then falls through to be
    // handled in its own right.
    if ((byte & 0xC0) != 0x80) {
      Fault("broken UTF-8");
      utf8_.clear();
    } else {
      utf8_ += static_cast<char>(byte);
      if (utf8_.size() == utf8Length_) {
        Print(utf8_);
        utf8_.clear();
      }
      return;
    }
  }
  if (byte == 0x1B) {
    state_ = State::kEscape;
  } else if (byte == '\a') {
    ++bells_;
  } else if (byte == '\r') {
    cursor_.column = 1;
    cursor_.columnKnown = true;
  } else if (byte == '\n') {
    if (cursor_.row == rows_) Fault("LF on the bottom row scrolls");
    cursor_.row = std::min(cursor_.row + 1, rows_);
  } else if (byte == '\b') {
    if (!cursor_.columnKnown) Fault("BS with the column unknown");
    cursor_.column = std::max(cursor_.column - 1, 1);
  } else if (byte < 0x20 || byte == 0x7F) {
    Fault("control byte " + std::to_string(byte));
  } else if (byte < 0x80) {
    Print(std::string(1, static_cast<char>(byte)));
  } else {
    utf8_ = std::string(1, static_cast<char>(byte));
    // The lead byte gives the full length: 0xE2 means 3, so Print runs once two more bytes have
    // arrived.
    utf8Length_ = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : 2;
  }
}

void TerminalScreen::Print(std::string glyph) {
  if (!cursor_.columnKnown || !cursor_.rowKnown) Fault("printing with the cursor unknown");
  At(cursor_.column, cursor_.row) = ScreenCell{std::move(glyph), pen_};
  if (cursor_.column < columns_) {
    ++cursor_.column;
  } else {
    // The column number stays at the last one, so a further glyph overwrites that cell and records
    // a fault, until a CR or an absolute column move makes the column known again.
    cursor_.columnKnown = false;  // autowrap is off: the cursor stays, on most terminals
  }
}

void TerminalScreen::Erase(int column, int row) {
  // An erased cell takes the background in force, but the default text colour and no blink.
  At(column, row) = ScreenCell{" ", Pen{-1, pen_.background, false}};
}

void TerminalScreen::Apply(char final, const std::vector<int>& parameters) {
  const auto parameter = [&](std::size_t k) {
    // Omitted and 0 both count as 1, as moves and counts need. J and K read parameters[0]
    // themselves, because 0 is a mode of its own there.
    return k < parameters.size() && parameters[k] > 0 ? parameters[k] : 1;
  };
  const int n = parameter(0);
  const auto needColumn = [&](const char* what) {
    if (!cursor_.columnKnown || !cursor_.rowKnown)
      Fault(std::string(what) + " with the cursor unknown");
  };
  switch (final) {
    case 'H':
    case 'f':
      cursor_.row = std::clamp(parameter(0), 1, rows_);
      cursor_.column = std::clamp(parameter(1), 1, columns_);
      cursor_.rowKnown = cursor_.columnKnown = true;
      return;
    case 'G':
      cursor_.column = std::clamp(n, 1, columns_);
      cursor_.columnKnown = true;
      return;
    case 'd':
      cursor_.row = std::clamp(n, 1, rows_);
      cursor_.rowKnown = true;
      return;
    case 'A': cursor_.row = std::max(cursor_.row - n, 1); return;
    case 'B': cursor_.row = std::min(cursor_.row + n, rows_); return;
    case 'C':
      needColumn("CUF");
      cursor_.column = std::min(cursor_.column + n, columns_);
      return;
    case 'D':
      needColumn("CUB");
      cursor_.column = std::max(cursor_.column - n, 1);
      return;
    case 'J': {
      const int mode = std::max(parameters[0], 0);
      for (int row = 1; row <= rows_; ++row) {
        for (int column = 1; column <= columns_; ++column) {
          const bool before = row < cursor_.row || (row == cursor_.row && column < cursor_.column);
          if (mode == 2 || (mode == 0 && !before) || (mode == 1 && before)) Erase(column, row);
        }
      }
      return;
    }
    case 'K': {
      needColumn("EL");
      const int mode = std::max(parameters[0], 0);
      for (int column = 1; column <= columns_; ++column) {
        if (mode == 2 || (mode == 0 && column >= cursor_.column) ||
            (mode == 1 && column <= cursor_.column))
          Erase(column, cursor_.row);
      }
      return;
    }
    case 'X':
      needColumn("ECH");
      // Clipped at the right edge, with the cursor left in place: n = 5 at column 78 of 80 erases
      // 78 to 80.
      for (int column = cursor_.column; column < cursor_.column + n && column <= columns_; ++column)
        Erase(column, cursor_.row);
      return;
    case 'm': Select(parameters); return;
    default: Fault(std::string("CSI final ") + final);
  }
}

void TerminalScreen::Select(const std::vector<int>& parameters) {
  for (const int given : parameters) {
    // An omitted code counts as 0, so a bare ESC [ m resets the pen.
    const int code = std::max(given, 0);
    if (code == 0) {
      pen_ = Pen{};
      penKnown_ = true;
    } else if (code >= 30 && code <= 37) {
      pen_.text = code - 30;
    } else if (code >= 90 && code <= 97) {
      // Bright colours follow the eight normal ones: 94 becomes 12.
      pen_.text = code - 90 + 8;
    } else if (code == 39) {
      pen_.text = -1;
    } else if (code >= 40 && code <= 47) {
      pen_.background = code - 40;
    } else if (code == 49) {
      pen_.background = -1;
    } else if (code == 5) {
      pen_.blink = true;
    } else if (code == 25) {
      pen_.blink = false;
    } else {
      Fault("SGR " + std::to_string(code));
    }
  }
}

}  // namespace terminal_model
