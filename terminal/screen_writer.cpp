// Console frames to terminal bytes: a diff against what was last sent.
#include "terminal/screen_writer.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <type_traits>

#include "encoding/cp437.h"

namespace screen_writer {
namespace {

using console::Cell;
using console::Frame;
using console::kColumns;
using console::kRows;

// The console numbers colours with blue in bit 0 and red in bit 2; ANSI has
// red in bit 0 and blue in bit 2.
constexpr std::array<int, 8> kAnsiColour = {0, 4, 2, 6, 1, 5, 3, 7};

constexpr int TextSgr(int colour) {
  return colour < 8 ? 30 + kAnsiColour[colour] : 90 + kAnsiColour[colour - 8];
}
constexpr int BackgroundSgr(int colour) { return 40 + kAnsiColour[colour]; }

// Space, code 0 and code 255 all show as an empty cell: only the background
// of such a cell can be seen.
bool IsBlank(const Cell& cell) {
  return cell.character == ' ' || cell.character == 0 || cell.character == 255;
}

bool LooksAlike(const Cell& a, const Cell& b) {
  if (IsBlank(a) && IsBlank(b)) {
    return console::BackgroundOf(a.attribute) == console::BackgroundOf(b.attribute);
  }
  return a == b;
}

// ESC [ n <final>, with n left out when it is 1 (every sequence used here
// takes 1 as its default).
std::string ControlSequence(int n, char final) {
  std::string sequence = "\x1b[";
  if (n != 1) sequence += std::to_string(n);
  sequence += final;
  return sequence;
}

std::string CursorPosition(int column, int row) {
  if (column == 1) return row == 1 ? "\x1b[H" : "\x1b[" + std::to_string(row) + "H";
  return "\x1b[" + std::to_string(row) + ';' + std::to_string(column) + 'H';
}

// Straight up or down. A line feed goes down one row in the same column,
// since output newline translation is off; it is never sent from the bottom
// row, where it would scroll.
std::string VerticalMove(int from, int to) {
  if (to > from)
    return to - from <= 3 ? std::string(to - from, '\n') : ControlSequence(to - from, 'B');
  if (to < from) return ControlSequence(from - to, 'A');
  return {};
}

// Whether a row of the frame holds exactly the cells of the same row of
// another: true for most rows of most updates, found without looking at the
// cells one by one.
bool SameRow(const Frame& a, const Frame& b, int row) {
  static_assert(std::has_unique_object_representations_v<Cell>);  // equal cells, equal bytes
  const std::size_t first = static_cast<std::size_t>(row - 1) * kColumns;
  return std::memcmp(&a.cells[first], &b.cells[first], kColumns * sizeof(Cell)) == 0;
}

// The background most blank cells have: the colour the screen is cleared in.
int CommonBackground(const Frame& frame) {
  std::array<int, 8> count{};
  for (const Cell& cell : frame.cells) {
    if (IsBlank(cell)) ++count[console::BackgroundOf(cell.attribute)];
  }
  return static_cast<int>(std::max_element(count.begin(), count.end()) - count.begin());
}

// The text colour most characters on that background have, so that the first
// run of text often needs no colour change.
int CommonTextColour(const Frame& frame, int background) {
  std::array<int, 16> count{};
  for (const Cell& cell : frame.cells) {
    if (!IsBlank(cell) && console::BackgroundOf(cell.attribute) == background) {
      ++count[console::TextColourOf(cell.attribute)];
    }
  }
  const auto most = std::max_element(count.begin(), count.end());
  return *most == 0 ? 7 : static_cast<int>(most - count.begin());
}

}  // namespace

std::string ScreenWriter::Update(const Frame& frame, std::optional<console::Attribute> typing) {
  std::string out;
  if (!valid_) {
    ClearScreen(frame, out);
    Paint(frame, typing, out);
    return out;
  }
  // A new screen that shares little with the old one is cheaper drawn on a
  // cleared screen than by blanking what the old one had row by row. Both are
  // worked out when enough cells change for it to matter.
  if (ChangedCells(frame) < kCellsWorthARepaint) {
    Paint(frame, typing, out);
    return out;
  }
  ScreenWriter repainted = *this;
  Paint(frame, typing, out);
  std::string fresh;
  repainted.ClearScreen(frame, fresh);
  repainted.Paint(frame, typing, fresh);
  if (fresh.size() < out.size()) {
    *this = repainted;
    return fresh;
  }
  return out;
}

void ScreenWriter::Paint(const Frame& frame, std::optional<console::Attribute> typing,
                         std::string& out) {
  const int cursorColumn = std::clamp(frame.cursorColumn, 1, kColumns);
  const int cursorRow = std::clamp(frame.cursorRow, 1, kRows);
  for (int row = 1; row <= kRows; ++row) {
    if (row != cursorRow && !SameRow(shown_, frame, row)) PaintSpan(frame, row, 1, kColumns, out);
  }
  // The cursor's row goes last, and in it the cells left of the cursor: the
  // last cell written is then usually the one just before the cursor, so the
  // cursor needs no move.
  if (!SameRow(shown_, frame, cursorRow)) {
    PaintSpan(frame, cursorRow, cursorColumn, kColumns, out);
    PaintSpan(frame, cursorRow, 1, cursorColumn - 1, out);
  }
  MoveTo(frame, cursorColumn, cursorRow, out);
  // Every cell now shows as the frame has it; keeping the frame's own cells,
  // rather than the look-alikes sent, lets the next update pass over unchanged
  // rows whole.
  shown_.cells = frame.cells;
  // A character typed at the cursor is echoed in the colours it is typed in.
  // Having them in force now costs what it would cost in the echo, and keeps
  // the echo to the character alone, whatever was written last. Unless the
  // caller names them, typing is taken to go on in the background of the
  // prompt's text, where the cell before the cursor is.
  if (typing) {
    SetColours(Cell{'x', *typing}, out);
  } else if (cursorColumn > 1) {
    SetColours(Cell{' ', frame.At(cursorColumn - 1, cursorRow).attribute}, out);
  }
}

int ScreenWriter::ChangedCells(const Frame& frame) const {
  int changed = 0;
  for (int row = 1; row <= kRows; ++row) {
    if (SameRow(shown_, frame, row)) continue;
    for (int column = 1; column <= kColumns; ++column) {
      changed += !LooksAlike(shown_.At(column, row), frame.At(column, row));
    }
  }
  return changed;
}

void ScreenWriter::Invalidate() {
  valid_ = false;
  terminalColumn_ = 0;
  terminalRow_ = 0;
  sgrText_ = -1;
  sgrBackground_ = -1;
  sgrBlink_ = -1;
}

// ED 2 (ECMA-48 8.3.39), which fills the screen with the current background
// on xterm, tmux and the Linux console (the "background colour erase" of
// terminfo's bce) and leaves the cursor where it was, in the background
// most blank cells have. When the colours in force are not known, one SGR
// first resets everything (bold, underline, reverse left by whoever used the
// terminal before) and sets explicit colours; otherwise only the parts that
// change are set.
void ScreenWriter::ClearScreen(const Frame& frame, std::string& out) {
  const int background = CommonBackground(frame);
  const int text = CommonTextColour(frame, background);
  if (valid_) {
    SetColours(Cell{'x', console::MakeAttribute(text, background, sgrBlink_ == 1)}, out);
  } else {
    out += "\x1b[0;" + std::to_string(TextSgr(text)) + ';' +
           std::to_string(BackgroundSgr(background)) + 'm';
    sgrText_ = text;
    sgrBackground_ = background;
    sgrBlink_ = 0;
  }
  out += "\x1b[2J";
  shown_.cells.fill(Cell{' ', console::MakeAttribute(text, background)});
  valid_ = true;
}

void ScreenWriter::PaintSpan(const Frame& frame, int row, int first, int last, std::string& out) {
  for (int column = first; column <= last; ++column) {
    const Cell& cell = frame.At(column, row);
    if (LooksAlike(shown_.At(column, row), cell)) continue;
    if (IsBlank(cell) && EraseRun(frame, column, row, last, out)) continue;
    MoveTo(frame, column, row, out);
    Write(cell, column, row, out);
  }
}

// Blanks a run of cells that starts at a changed blank cell with EL (to the end
// of the row) or ECH (n cells), when that is cheaper than writing spaces. The
// run may cover changed cells of any kind, which are written afterwards, but
// never an unchanged cell that is not a blank of the same background.
bool ScreenWriter::EraseRun(const Frame& frame, int column, int row, int last, std::string& out) {
  const int background = console::BackgroundOf(frame.At(column, row).attribute);
  int end = column;
  int lastBlank = column;
  int blanksGained = 0;
  for (int x = column; x <= last; ++x) {
    const Cell& cell = frame.At(x, row);
    const bool sameBlank = IsBlank(cell) && console::BackgroundOf(cell.attribute) == background;
    const bool changed = !LooksAlike(shown_.At(x, row), cell);
    if (!sameBlank && !changed) break;
    end = x;
    if (sameBlank && changed) {
      ++blanksGained;
      lastBlank = x;
    }
  }
  const bool toRowEnd = end == kColumns;
  const int count = lastBlank - column + 1;
  // Erasing leaves the cursor at the start of the run, so whatever follows
  // needs a move of about four bytes more than after written spaces.
  const int eraseCost = toRowEnd ? 3 : static_cast<int>(ControlSequence(count, 'X').size()) + 4;
  if (blanksGained <= eraseCost) return false;

  MoveTo(frame, column, row, out);
  SetColours(frame.At(column, row), out);
  out += toRowEnd ? std::string("\x1b[K") : ControlSequence(count, 'X');
  const Cell erased{' ', console::MakeAttribute(std::max(sgrText_, 0), background)};
  for (int x = column; x <= (toRowEnd ? kColumns : lastBlank); ++x) shown_.At(x, row) = erased;
  return true;
}

// The shortest way to put the terminal's cursor at (column, row): an absolute
// position, or, from a known row, a vertical move followed by an absolute
// column, a carriage return, or, from a known column, a relative column move,
// a few backspaces, or simply writing again the unchanged cells in between
// when the colours in force suit them.
void ScreenWriter::MoveTo(const Frame& frame, int column, int row, std::string& out) {
  if (terminalColumn_ == column && terminalRow_ == row) return;
  std::string best = CursorPosition(column, row);
  if (terminalRow_ != 0) {
    const std::string vertical = VerticalMove(terminalRow_, row);
    const auto consider = [&](const std::string& horizontal) {
      if (vertical.size() + horizontal.size() < best.size()) best = vertical + horizontal;
    };
    const int from = terminalColumn_;
    if (from == 0) {
      // The column is not known; only an absolute column will do.
    } else if (column > from) {
      consider(ControlSequence(column - from, 'C'));
      if (const auto written = WriteThrough(frame, from, column, row, best.size()))
        consider(*written);
    } else if (column < from) {
      consider(ControlSequence(from - column, 'D'));
      if (from - column <= 2) consider(std::string(from - column, '\b'));
    } else {
      consider({});
    }
    consider(ControlSequence(column, 'G'));
    // A carriage return goes before the vertical move: on a terminal that keeps
    // a wrap pending at the last column after all, it cancels the wrap.
    if (const auto written = WriteThrough(frame, 1, column, row, best.size())) {
      const std::string candidate = '\r' + vertical + *written;
      if (candidate.size() < best.size()) best = candidate;
    }
  }
  out += best;
  terminalColumn_ = column;
  terminalRow_ = row;
}

// The bytes that rewrite columns from..to-1 of a row exactly as they are, or
// nothing when one of them is not shown as the frame has it, needs other
// colours, or the bytes would reach `limit`.
std::optional<std::string> ScreenWriter::WriteThrough(const Frame& frame, int from, int to, int row,
                                                      std::size_t limit) const {
  std::string bytes;
  for (int x = from; x < to; ++x) {
    const Cell& cell = frame.At(x, row);
    if (!LooksAlike(shown_.At(x, row), cell) || !WritableAsIs(cell)) return std::nullopt;
    AppendGlyph(cell, bytes);
    if (bytes.size() >= limit) return std::nullopt;
  }
  return bytes;
}

bool ScreenWriter::WritableAsIs(const Cell& cell) const {
  const int background = console::BackgroundOf(cell.attribute);
  if (IsBlank(cell)) return sgrBackground_ == background;
  return sgrBackground_ == background && sgrText_ == console::TextColourOf(cell.attribute) &&
         sgrBlink_ == (console::BlinkOf(cell.attribute) ? 1 : 0);
}

// Only the SGR parts that change, in one sequence. A blank cell needs only its
// background: its text colour and blink cannot be seen.
void ScreenWriter::SetColours(const Cell& cell, std::string& out) {
  std::string parameters;
  const auto add = [&parameters](int code) {
    if (!parameters.empty()) parameters += ';';
    parameters += std::to_string(code);
  };
  const bool blank = IsBlank(cell);
  const int text = console::TextColourOf(cell.attribute);
  const int background = console::BackgroundOf(cell.attribute);
  const int blink = console::BlinkOf(cell.attribute) ? 1 : 0;
  if (!blank && text != sgrText_) {
    add(TextSgr(text));
    sgrText_ = text;
  }
  if (background != sgrBackground_) {
    add(BackgroundSgr(background));
    sgrBackground_ = background;
  }
  if (!blank && blink != sgrBlink_) {
    add(blink ? 5 : 25);
    sgrBlink_ = blink;
  }
  if (!parameters.empty()) out += "\x1b[" + parameters + 'm';
}

// Writes one cell where the cursor stands. Autowrap is off, so after the last
// column the cursor stays on its row, but in the last column on some terminals
// and past it on others: its column is then unknown.
void ScreenWriter::Write(const Cell& cell, int column, int row, std::string& out) {
  SetColours(cell, out);
  AppendGlyph(cell, out);
  shown_.At(column, row) = cell;
  terminalColumn_ = column < kColumns ? column + 1 : 0;
}

// A blank always goes out as a plain space (code 255's no-break space would
// cost two bytes in UTF-8 and look the same).
void ScreenWriter::AppendGlyph(const Cell& cell, std::string& out) const {
  if (IsBlank(cell)) {
    out += ' ';
  } else if (glyphs_ == Glyphs::Utf8) {
    out += cp437::ToUtf8(cell.character);
  } else {
    out += cp437::ToAscii(cell.character);
  }
}

}  // namespace screen_writer
