// The least bytes that could draw a screen, by a small model of a frugal
// writer: one erase of the whole screen in its most common background, then,
// row by row, each run of cells that erase does not already show, reached by
// the cheapest plain cursor move and written with only the SGR parts that
// change, and last the cursor put in its place. The cursor's row may go last,
// whichever costs less. Blanks in another background are written as spaces:
// no repeat, erase-characters or scrolling sequences, and no knowledge of what
// the terminal showed before beyond its cursor and colours.
#pragma once

#include <cstddef>

#include "bench/screen.h"

namespace bench {

// The terminal's state when the paint begins.
struct PaintStart {
  Cursor cursor;
  Pen pen;
  bool penKnown = false;
};

inline PaintStart StartOf(const TerminalScreen& screen) {
  return PaintStart{screen.CursorNow(), screen.PenNow(), screen.PenKnown()};
}

// The bytes that would draw what `screen` shows, cursor included, from `start`.
std::size_t FewestPaintBytes(const TerminalScreen& screen, const PaintStart& start);

}  // namespace bench
