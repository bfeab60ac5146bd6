/*
 * Replays terminal output byte by byte into a grid of cells, so that tests can compare what a
 * screen would show and collect the faults in the bytes. Feed drives Step, a state machine that
 * passes printable characters to Print, control bytes to Control and finished CSI sequences
 * through EndControlSequence to Apply. These share one cursor and one pen: colour sequences change
 * the pen, and Print and Erase stamp it into cells. The source kind chosen at construction decides
 * what is accepted, what is a fault and what is ignored. A fault is only recorded; it does not
 * stop the replay.
 */
#include "tests/terminal_model.h"

#include <algorithm>
#include <optional>

#include "encoding/utf8.h"

namespace terminal_model {

// Resize runs while the size is still 0 by 0, so it copies nothing and just allocates blank cells.
// Only a capture starts at a known place, the top left; the other sources must move the cursor
// before they print, or Print records a fault.
TerminalScreen::TerminalScreen(Source source, int columns, int rows) : source_(source) {
  Resize(columns, rows);
  cursor_.rowKnown = cursor_.columnKnown = source_ == Source::kTmuxCapture;
  if (source_ == Source::kScreenWriter)
    std::fill(cells_.begin(), cells_.end(), ScreenCell{"?", Pen{}});
}

void TerminalScreen::Feed(std::string_view bytes) {
  for (const char byte : bytes) Step(static_cast<unsigned char>(byte));
  // A program's output may be cut anywhere between two reads, so for it the parser state carries
  // over: ESC [ 3 in one Feed and 1 m in the next still make SGR 31.
  if (source_ != Source::kScreenWriter) return;
  // The writer's bytes of one update go out in one write, so each update
  // must end outside any sequence and any character.
  if (state_ != State::kGround) Fault("unfinished control sequence");
  if (!utf8_.empty()) Fault("unfinished UTF-8 character");
  // After the fault the parser starts afresh, so that one cut sequence does not also garble the
  // next update.
  state_ = State::kGround;
  utf8_.clear();
}

void TerminalScreen::Resize(int columns, int rows) {
  std::vector<ScreenCell> cells(static_cast<std::size_t>(columns * rows));
  for (int row = 1; row <= std::min(rows, rows_); ++row) {
    for (int column = 1; column <= std::min(columns, columns_); ++column) {
      // CellAt still indexes with the old columns_ here, while the new index uses the new width.
      // The members may therefore change only after this copy; otherwise the rows would be read at
      // the wrong stride.
      cells[static_cast<std::size_t>((row - 1) * columns + column - 1)] = CellAt(column, row);
    }
  }
  cells_ = std::move(cells);
  columns_ = columns;
  rows_ = rows;
  // A shrinking window pulls the cursor inside it. Print indexes the grid without a check outside
  // a capture, so the cursor has to stay within the screen.
  cursor_.column = std::min(cursor_.column, columns_);
  cursor_.row = std::min(cursor_.row, rows_);
}

void TerminalScreen::Scramble(std::mt19937& random) {
  const auto pen = [&random] {
    return Pen{static_cast<int>(random() % 16), static_cast<int>(random() % 8), true};
  };
  // Text takes one of 16 colours and the background one of 8, always blinking, so a cell that is
  // not repainted is likely to differ from the screen wanted.
  for (ScreenCell& cell : cells_) cell = ScreenCell{"#", pen()};
  pen_ = pen();
  // The old numbers stay in the cursor, but without these flags any move or print that depends on
  // them is a fault until an absolute position is given.
  cursor_.columnKnown = cursor_.rowKnown = false;
}

std::string TerminalScreen::Text(int column, int row, int length) const {
  std::string text;
  // Cells past the right edge are left out: at column 78 of 80, a length of 10 gives the three
  // cells 78 to 80. The row is not checked, so it must be on the screen.
  for (int c = column; c < column + length && c <= columns_; ++c) text += At(c, row).glyph;
  return text;
}

bool TerminalScreen::Dark(int background) const {
  return source_ == Source::kTmuxCapture && (background == 0 || background == -1);
}

bool TerminalScreen::LooksLike(const TerminalScreen& other) const {
  if (columns_ != other.columns_ || rows_ != other.rows_) return false;
  // One capture on either side is enough to relax the comparison, which keeps the result the same
  // whichever screen is asked.
  const bool capture = source_ == Source::kTmuxCapture || other.source_ == Source::kTmuxCapture;
  if (!capture && (cursor_.column != other.cursor_.column || cursor_.row != other.cursor_.row)) {
    return false;
  }
  for (std::size_t i = 0; i < cells_.size(); ++i) {
    const ScreenCell& a = cells_[i];
    const ScreenCell& b = other.cells_[i];
    if (a.glyph != b.glyph) return false;
    // A blank shows neither its text colour nor, here, its blink, so these count only for visible
    // glyphs; the background is compared for both below.
    if (!a.Blank() && (a.pen.text != b.pen.text || a.pen.blink != b.pen.blink)) return false;
    const bool bothDark = capture && (a.pen.background == 0 || a.pen.background == -1) &&
                          (b.pen.background == 0 || b.pen.background == -1);
    if (!bothDark && a.pen.background != b.pen.background) return false;
  }
  return true;
}

std::string TerminalScreen::DifferencesFrom(const expected_screen::Screen& expected) const {
  std::string differences;
  for (int row = 1; row <= std::min(rows_, expected_screen::kRows); ++row) {
    for (int column = 1; column <= std::min(columns_, expected_screen::kColumns); ++column) {
      const ScreenCell& cell = At(column, row);
      const expected_screen::Colours& colours = expected.ColoursAt(column, row);
      // Expected colours use the console's bit order and must be converted before comparing:
      // console blue, 1, becomes 4 in ANSI numbering.
      const int background = AnsiColour(colours.background);
      const bool backgroundSame =
          cell.pen.background == background ||
          (expected.Blank(column, row) && Dark(background) && Dark(cell.pen.background));
      const bool same = cell.glyph == expected.Glyph(column, row) && backgroundSame &&
                        !cell.pen.blink &&
                        (cell.Blank() || cell.pen.text == AnsiColour(colours.text));
      // The limit keeps a wholly wrong screen from flooding the failure message. It is tested
      // before appending, so the last entry may run slightly past 400 characters; the cursor's
      // difference is still added after it.
      if (!same && differences.size() < 400) {
        differences += "(" + std::to_string(column) + "," + std::to_string(row) + ") ";
      }
    }
  }
  // An unknown cursor is a difference even when its stored numbers happen to match the expected
  // ones.
  if (source_ != Source::kTmuxCapture &&
      (!cursor_.columnKnown || !cursor_.rowKnown || cursor_.column != expected.cursorColumn ||
       cursor_.row != expected.cursorRow)) {
    differences +=
        "cursor at " + std::to_string(cursor_.column) + "," + std::to_string(cursor_.row);
  }
  return differences;
}

std::string TerminalScreen::Dump() const {
  std::string text;
  for (int row = 1; row <= rows_; ++row) text += RowText(row) + '\n';
  return text;
}

// Each row is searched by itself, so a text that runs over from one row to the next is not found.
bool TerminalScreen::Shows(std::string_view text) const {
  for (int row = 1; row <= rows_; ++row) {
    if (RowText(row).find(text) != std::string::npos) return true;
  }
  return false;
}

void TerminalScreen::Fault(std::string what) {
  if (source_ == Source::kTmuxCapture) return;
  // Only the first 20 faults are kept; later ones are dropped, so the size of the list is no count
  // of all that went wrong.
  if (faults_.size() < 20) faults_.push_back(std::move(what));
}

void TerminalScreen::NeedColumn(const char* what) {
  if (!cursor_.columnKnown) Fault(std::string(what) + " with the cursor column unknown");
}

void TerminalScreen::NeedRow(const char* what) {
  if (!cursor_.rowKnown) Fault(std::string(what) + " with the cursor row unknown");
}

void TerminalScreen::NeedPosition(const char* what) {
  if (!cursor_.columnKnown || !cursor_.rowKnown) {
    Fault(std::string(what) + " with the cursor position unknown");
  }
}

void TerminalScreen::Step(unsigned char byte) {
  switch (state_) {
    case State::kEscape:
      // Going back to ground first means an unknown escape ends after this one byte. ESC ( B thus
      // records a fault for the parenthesis and then prints the B as text.
      state_ = State::kGround;
      if (byte == '[') {
        state_ = State::kControl;
        sequence_.clear();
      } else if (byte == ']' && source_ == Source::kProgram) {
        state_ = State::kOsc;
      } else {
        Fault("ESC " + std::string(1, static_cast<char>(byte)));
      }
      return;
    case State::kControl:
      // Bytes from 0x40 to 0x7E end a control sequence; anything else, digits and separators
      // included, is collected. The text stays in sequence_ until the next ESC [ clears it.
      if (byte >= 0x40 && byte <= 0x7E) {
        state_ = State::kGround;
        EndControlSequence(static_cast<char>(byte));
      } else {
        sequence_ += static_cast<char>(byte);
      }
      return;
    case State::kOsc:
      if (byte == '\a') state_ = State::kGround;  // a BEL that ends an OSC is no bell
      if (byte == 0x1B) state_ = State::kOscEscape;
      return;
    // ESC and a backslash end the title; after any other byte the ESC counts as part of the title
    // and reading goes on.
    case State::kOscEscape: state_ = byte == '\\' ? State::kGround : State::kOsc; return;
    case State::kGround: break;
  }

  // A non-empty utf8_ is what marks a character in progress; there is no separate parser state for
  // it.
  if (!utf8_.empty()) {
    if (utf8::IsContinuationByte(byte)) {
      utf8_ += static_cast<char>(byte);
      if (utf8_.size() == utf8Length_) {
        if (!utf8::FirstCharacter(utf8_)) Fault("broken UTF-8");
        Print(std::move(utf8_));
        // A moved-from string has no guaranteed content, so it must be cleared, or the next byte
        // could be taken for part of this character.
        utf8_.clear();
      }
      return;
    }
    // The byte that broke the character is not lost: it goes on below as a byte of its own, so E2
    // followed by x records a fault and then prints x.
    Fault("broken UTF-8");
    utf8_.clear();
  }
  if (byte == 0x1B) {
    state_ = State::kEscape;
  } else if (byte < 0x20 || byte == 0x7F) {
    Control(byte);
  } else if (byte < 0x80) {
    Print(std::string(1, static_cast<char>(byte)));
  } else {
    StartCharacter(byte);
  }
}

void TerminalScreen::Control(unsigned char byte) {
  if (source_ == Source::kTmuxCapture) {
    if (byte == '\n') {  // the next row of the capture
      // The row may run past the bottom here; Print drops whatever falls outside the screen.
      ++cursor_.row;
      cursor_.column = 1;
    }
    return;
  }
  if (byte == '\a' && source_ == Source::kProgram) {
    ++bells_;
  } else if (byte == '\r') {
    cursor_.column = 1;
    cursor_.columnKnown = true;
  } else if (byte == '\n') {
    NeedRow("LF");
    if (cursor_.row == rows_) Fault("LF on the bottom row scrolls");
    // LF keeps the column, since the model expects CR to be sent for that. On the bottom row the
    // cursor stays and the screen is not scrolled, only the fault is recorded.
    cursor_.row = std::min(cursor_.row + 1, rows_);
  } else if (byte == '\b') {
    NeedColumn("BS");
    if (cursor_.column == 1) Fault("BS in column 1");
    cursor_.column = std::max(cursor_.column - 1, 1);
  } else {
    Fault("control byte " + std::to_string(byte));
  }
}

void TerminalScreen::StartCharacter(unsigned char lead) {
  utf8Length_ = utf8::LengthFromLead(lead);
  if (utf8Length_ == 0) {
    Fault("a byte that starts no UTF-8 character: " + std::to_string(lead));
    return;
  }
  utf8_ = std::string(1, static_cast<char>(lead));
}

void TerminalScreen::EndControlSequence(char final) {
  if (!sequence_.empty() && sequence_[0] == '?') {
    if (source_ == Source::kTmuxCapture) return;
    if (source_ != Source::kProgram) {
      Fault("CSI " + sequence_ + final);
      return;
    }
    // For ESC [ ?1049 h the sequence holds the 5 characters ?1049, which with the other 3 makes 8
    // bytes.
    modeBytes_ += sequence_.size() + 3;  // ESC, [ and the final byte
    // The alternate screen, entered or left, shows cleared here.
    if (sequence_ == "?1049") std::fill(cells_.begin(), cells_.end(), ScreenCell{});
    return;
  }
  // The list starts with one entry, so it is never empty and Apply may read the first without a
  // check. -1 marks a parameter left out: "0;97" gives 0 and 97, an empty sequence gives -1, and
  // ";5" gives -1 and 5.
  std::vector<int> parameters{-1};
  for (const char c : sequence_) {
    if (c >= '0' && c <= '9') {
      // The first digit lifts the -1 to 0 before adding, so "12" goes from -1 to 1 to 12.
      parameters.back() = std::max(parameters.back(), 0) * 10 + (c - '0');
    } else if (c == ';' || (c == ':' && source_ == Source::kTmuxCapture)) {
      parameters.push_back(-1);
    } else {
      Fault("CSI with " + sequence_);
      return;
    }
  }
  Apply(final, parameters);
}

void TerminalScreen::Print(std::string glyph) {
  if (source_ == Source::kTmuxCapture) {
    // Columns are counted even past the right edge, where nothing is stored, so a long line
    // neither wraps nor overwrites the next row.
    if (cursor_.column <= columns_ && cursor_.row <= rows_) {
      CellAt(cursor_.column, cursor_.row) = ScreenCell{std::move(glyph), pen_};
    }
    ++cursor_.column;
    return;
  }
  NeedPosition("printing");
  // The index needs no check because the moves in Control and Apply, and Resize, hold the cursor
  // within the screen. A print at an unknown position still writes at the stored one, after its
  // fault.
  CellAt(cursor_.column, cursor_.row) = ScreenCell{std::move(glyph), pen_};
  if (cursor_.column < columns_) {
    ++cursor_.column;
  } else {
    cursor_.columnKnown = false;  // autowrap is off: the cursor stays, on most terminals
  }
}

// Erasing fills with the current background, as xterm, tmux and the Linux
// console do.
void TerminalScreen::Erase(int column, int row) {
  CellAt(column, row) = ScreenCell{" ", Pen{-1, pen_.background, false}};
}

// A case that returns has handled the sequence; one that breaks out of the switch falls to the
// fault at the end, which is how moves open only to a program are refused to the writer.
void TerminalScreen::Apply(char final, const std::vector<int>& parameters) {
  if (source_ == Source::kTmuxCapture) {
    if (final == 'm') SelectFromCapture(parameters);  // a capture moves no cursor
    return;
  }
  const bool program = source_ == Source::kProgram;
  const auto parameter = [&](std::size_t k) {
    // A missing, omitted or zero parameter counts as 1, so ESC [ 5 H goes to row 5, column 1, and
    // ESC [ 0 A moves up one row.
    return k < parameters.size() && parameters[k] > 0 ? parameters[k] : 1;
  };
  const int n = parameter(0);
  // Erase modes default to 0, not 1, and so cannot use the helper above.
  const int mode = std::max(parameters[0], 0);
  switch (final) {
    case 'f':
      if (!program) break;
      [[fallthrough]];
    case 'H':
      cursor_.row = std::clamp(parameter(0), 1, rows_);
      cursor_.column = std::clamp(parameter(1), 1, columns_);
      cursor_.rowKnown = cursor_.columnKnown = true;
      return;
    case 'G':
      cursor_.column = std::clamp(n, 1, columns_);
      cursor_.columnKnown = true;
      return;
    case 'd':
      if (!program) break;
      cursor_.row = std::clamp(n, 1, rows_);
      cursor_.rowKnown = true;
      return;
    case 'A':
      NeedRow("CUU");
      cursor_.row = std::max(cursor_.row - n, 1);
      return;
    case 'B':
      NeedRow("CUD");
      cursor_.row = std::min(cursor_.row + n, rows_);
      return;
    case 'C':
      // The row must be known as well: CR followed by CUF at the very start is a fault, although
      // CR has settled the column.
      NeedPosition("CUF");
      cursor_.column = std::min(cursor_.column + n, columns_);
      return;
    case 'D':
      NeedPosition("CUB");
      cursor_.column = std::max(cursor_.column - n, 1);
      return;
    case 'J':
      if (mode != 2 && !program) Fault("ED other than 2");
      for (int row = 1; row <= rows_; ++row) {
        for (int column = 1; column <= columns_; ++column) {
          const bool before = row < cursor_.row || (row == cursor_.row && column < cursor_.column);
          if (mode == 2 || (mode == 0 && !before) || (mode == 1 && before)) Erase(column, row);
        }
      }
      return;
    case 'K':
      NeedPosition("EL");
      if (mode != 0 && !program) Fault("EL other than 0");
      for (int column = 1; column <= columns_; ++column) {
        // With the cursor in column 10 of 80, mode 0 erases 10 to 80, mode 1 erases 1 to 10 and
        // mode 2 the whole row; the cursor's own cell is included each time.
        if (mode == 2 || (mode == 0 && column >= cursor_.column) ||
            (mode == 1 && column <= cursor_.column))
          Erase(column, cursor_.row);
      }
      return;
    case 'X':
      NeedPosition("ECH");
      // Erasing stops at the right edge and leaves the cursor in place: 5 cells from column 79 of
      // 80 erase only 79 and 80.
      for (int column = cursor_.column; column < cursor_.column + n && column <= columns_; ++column)
        Erase(column, cursor_.row);
      return;
    case 'm': Select(parameters); return;
    default: break;
  }
  Fault(std::string("CSI final ") + final);
}

void TerminalScreen::Select(const std::vector<int>& parameters) {
  const bool program = source_ == Source::kProgram;
  for (const int given : parameters) {
    // An omitted parameter is a reset, so ESC [ m does the same as ESC [ 0 m.
    const int code = std::max(given, 0);
    if (code == 0) {
      pen_ = Pen{};
      penKnown_ = true;
    } else if (code >= 30 && code <= 37) {
      pen_.text = code - 30;
    } else if (code >= 90 && code <= 97) {
      // The bright colours follow the first eight, so 97 becomes 15.
      pen_.text = code - 90 + 8;
    } else if (code == 39 && program) {
      pen_.text = -1;
    } else if (code >= 40 && code <= 47) {
      pen_.background = code - 40;
    } else if (code == 49 && program) {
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

// tmux writes the colours it holds: the sixteen as SGR 30-37, 90-97, 40-47
// and 100-107, or as 38;5;N and 48;5;N, any other of the palette so too.
// Bold, underline, reverse and the rest are not used by this program.
void TerminalScreen::SelectFromCapture(const std::vector<int>& parameters) {
  // The loop goes by index because 38 and 48 take the parameters after them as well. Codes
  // matching no branch are passed over without a fault.
  for (std::size_t i = 0; i < parameters.size(); ++i) {
    const int code = std::max(parameters[i], 0);
    if (code == 0) {
      pen_ = Pen{};
    } else if (code == 5) {
      pen_.blink = true;
    } else if (code == 25) {
      pen_.blink = false;
    } else if (code >= 30 && code <= 37) {
      pen_.text = code - 30;
    } else if (code >= 90 && code <= 97) {
      pen_.text = code - 90 + 8;
    } else if (code == 39) {
      pen_.text = -1;
    } else if (code >= 40 && code <= 47) {
      pen_.background = code - 40;
    } else if (code >= 100 && code <= 107) {
      pen_.background = code - 100 + 8;
    } else if (code == 49) {
      pen_.background = -1;
    } else if ((code == 38 || code == 48) && i + 2 < parameters.size() && parameters[i + 1] == 5) {
      (code == 38 ? pen_.text : pen_.background) = std::max(parameters[i + 2], 0);
      // Together with the loop's own step this passes the 5 and the colour number. In 38;5;11 the
      // 5 would otherwise be read as blink.
      i += 2;
    } else if ((code == 38 || code == 48) && i + 1 < parameters.size() && parameters[i + 1] == 2) {
      // Skips the 2 and three colour components, which could otherwise pass for codes of their
      // own, a component of 5 for blink, say. The pen keeps its earlier colour.
      i += 4;  // a direct colour: not one this program uses
    }
  }
}

// The screen has the default 80 by 25 cells, so anything a larger capture holds beyond that is
// dropped.
TerminalScreen ReadTmuxCapture(std::string_view capture) {
  TerminalScreen screen(Source::kTmuxCapture);
  screen.Feed(capture);
  return screen;
}

}  // namespace terminal_model
