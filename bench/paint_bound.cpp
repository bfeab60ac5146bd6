#include "bench/paint_bound.h"

#include <algorithm>
#include <array>
#include <limits>
#include <string>
#include <vector>

namespace bench {
namespace {

constexpr std::size_t kNever = std::numeric_limits<std::size_t>::max() / 4;

std::size_t Digits(int n) { return std::to_string(n).size(); }

// ESC [ n <final>, n left out when it is 1.
std::size_t ControlSequence(int n) { return n == 1 ? 3 : 3 + Digits(n); }

std::size_t CursorPosition(int column, int row) {
  if (column == 1) return row == 1 ? 3 : 3 + Digits(row);
  return 4 + Digits(row) + Digits(column);
}

// -1, the terminal's default colour, is SGR 39 or 49.
std::string TextCode(int colour) {
  if (colour < 0) return "39";
  return std::to_string(colour < 8 ? 30 + colour : 90 + colour - 8);
}
std::string BackgroundCode(int colour) { return std::to_string(colour < 0 ? 49 : 40 + colour); }

// ESC [ p1 ; p2 ... m
std::size_t Sgr(const std::vector<std::string>& parameters) {
  if (parameters.empty()) return 0;
  std::size_t bytes = 2 + parameters.size();  // ESC [, the separators and m
  for (const std::string& parameter : parameters) bytes += parameter.size();
  return bytes;
}

class Painter {
 public:
  Painter(const TerminalScreen& screen, const PaintStart& start)
      : screen_(screen), at_(start.cursor), pen_(start.pen), penKnown_(start.penKnown) {}

  // Row by row; or with the cursor's row last, from the cursor to the row's
  // end and then its start, so that the paint may end just before the cursor.
  std::size_t Paint(bool cursorRowLast) {
    common_ = CommonBackground();
    Erase();
    const Cursor& cursor = screen_.CursorNow();
    for (int row = 1; row <= kRows; ++row) {
      if (!cursorRowLast || row != cursor.row) PaintSpan(row, 1, kColumns);
    }
    if (cursorRowLast) {
      PaintSpan(cursor.row, cursor.column, kColumns);
      PaintSpan(cursor.row, 1, cursor.column - 1);
    }
    MoveTo(cursor.column, cursor.row);
    return bytes_;
  }

 private:
  // Each run of cells that the erase does not already show, in turn.
  void PaintSpan(int row, int first, int last) {
    for (int column = first; column <= last;) {
      if (Erased(screen_.At(column, row))) {
        ++column;
        continue;
      }
      int end = column;
      while (end < last && !Erased(screen_.At(end + 1, row))) ++end;
      MoveTo(column, row);
      for (int x = column; x <= end; ++x) Write(x, row, end);
      column = end + 1;
    }
  }

  int CommonBackground() const {
    std::array<int, 9> count{};  // index 0: the default background
    for (int row = 1; row <= kRows; ++row) {
      for (int column = 1; column <= kColumns; ++column) {
        const ScreenCell& cell = screen_.At(column, row);
        if (cell.Blank()) ++count[cell.pen.background + 1];
      }
    }
    return static_cast<int>(std::max_element(count.begin(), count.end()) - count.begin()) - 1;
  }

  // The text colour most characters on the common background have: the one an
  // erase with an unknown pen would set along with the background.
  int CommonTextColour() const {
    std::array<int, 17> count{};
    for (int row = 1; row <= kRows; ++row) {
      for (int column = 1; column <= kColumns; ++column) {
        const ScreenCell& cell = screen_.At(column, row);
        if (!cell.Blank() && cell.pen.background == common_) ++count[cell.pen.text + 1];
      }
    }
    const auto most = std::max_element(count.begin(), count.end());
    return *most == 0 ? 7 : static_cast<int>(most - count.begin()) - 1;
  }

  bool Erased(const ScreenCell& cell) const {
    return cell.Blank() && cell.pen.background == common_;
  }

  // An unknown pen is reset and set in one SGR; a known one only changes its
  // background, if it must. Then ESC [ 2 J.
  void Erase() {
    if (!penKnown_) {
      const int text = CommonTextColour();
      std::vector<std::string> parameters{"0"};
      if (text >= 0) parameters.push_back(TextCode(text));
      if (common_ >= 0) parameters.push_back(BackgroundCode(common_));
      bytes_ += Sgr(parameters);
      pen_ = Pen{text, common_, false};
      penKnown_ = true;
    } else if (pen_.background != common_) {
      bytes_ += Sgr({BackgroundCode(common_)});
      pen_.background = common_;
    }
    bytes_ += 4;
  }

  // Writing cells from..to-1 again as they stand, with the pen in force; every
  // cell before the one being moved to already shows what it should.
  std::size_t WriteThrough(int from, int to, int row) const {
    std::size_t bytes = 0;
    for (int x = from; x < to; ++x) {
      const ScreenCell& cell = screen_.At(x, row);
      const bool asIs = cell.Blank() ? pen_.background == cell.pen.background : pen_ == cell.pen;
      if (!asIs) return kNever;
      bytes += cell.glyph.size();
    }
    return bytes;
  }

  void MoveTo(int column, int row) {
    if (at_.rowKnown && at_.columnKnown && at_.column == column && at_.row == row) return;
    std::size_t best = CursorPosition(column, row);
    if (at_.rowKnown) {
      std::size_t vertical = 0;
      if (row > at_.row)
        vertical = std::min<std::size_t>(row - at_.row, ControlSequence(row - at_.row));
      if (row < at_.row) vertical = ControlSequence(at_.row - row);
      std::size_t horizontal = ControlSequence(column);  // ESC [ n G
      const std::size_t forward =
          column == 1 ? 0 : std::min(ControlSequence(column - 1), WriteThrough(1, column, row));
      horizontal = std::min(horizontal, 1 + forward);  // CR first
      if (at_.columnKnown) {
        if (column > at_.column) {
          horizontal = std::min({horizontal, ControlSequence(column - at_.column),
                                 WriteThrough(at_.column, column, row)});
        } else if (column < at_.column) {
          const int back = at_.column - column;
          horizontal =
              std::min({horizontal, ControlSequence(back), static_cast<std::size_t>(back)});
        } else {
          horizontal = 0;
        }
      }
      best = std::min(best, vertical + horizontal);
    }
    bytes_ += best;
    at_ = Cursor{column, row, true, true};
  }

  // One cell: the SGR parts it needs, then its glyph. A blank needs only its
  // background; when that changes, the text colour and blink of the next
  // character on the same background in the run go in the same SGR.
  void Write(int column, int row, int runEnd) {
    const ScreenCell& cell = screen_.At(column, row);
    Pen wanted = cell.pen;
    if (cell.Blank()) {
      wanted.text = pen_.text;
      wanted.blink = pen_.blink;
      if (cell.pen.background != pen_.background) {
        for (int x = column + 1; x <= runEnd; ++x) {
          const ScreenCell& next = screen_.At(x, row);
          if (next.pen.background != cell.pen.background) break;
          if (!next.Blank()) {
            wanted.text = next.pen.text;
            wanted.blink = next.pen.blink;
            break;
          }
        }
      }
    }
    std::vector<std::string> parameters;
    if (wanted.text != pen_.text) parameters.push_back(TextCode(wanted.text));
    if (wanted.background != pen_.background)
      parameters.push_back(BackgroundCode(wanted.background));
    if (wanted.blink != pen_.blink) parameters.push_back(wanted.blink ? "5" : "25");
    bytes_ += Sgr(parameters);
    pen_ = wanted;
    bytes_ += cell.glyph.size();
    if (column < kColumns) {
      at_.column = column + 1;
    } else {
      at_.columnKnown = false;
    }
  }

  const TerminalScreen& screen_;
  Cursor at_;
  Pen pen_;
  bool penKnown_;
  int common_ = 0;
  std::size_t bytes_ = 0;
};

}  // namespace

std::size_t FewestPaintBytes(const TerminalScreen& screen, const PaintStart& start) {
  return std::min(Painter(screen, start).Paint(false), Painter(screen, start).Paint(true));
}

}  // namespace bench
