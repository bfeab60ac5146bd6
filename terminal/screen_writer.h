// Turns console frames into the fewest bytes that bring a terminal up to date.
//
// The writer is pure: it remembers what it last sent and returns the bytes for
// the next frame, with nothing written to any file. Only changed cells go out,
// with the shortest cursor moves and only the SGR parts that change; a new
// screen that shares little with the old one goes out on a cleared screen.
//
// It expects a terminal with autowrap off, no newline translation on output
// (LF moves straight down) and erases that fill with the current background.
#pragma once

#include <optional>
#include <string>

#include "kit/console.h"

namespace screen_writer {

enum class Glyphs {
  Utf8,   // code page 437 glyphs as UTF-8
  Ascii,  // ASCII stand-ins, for a terminal whose locale is not UTF-8
};

class ScreenWriter {
 public:
  explicit ScreenWriter(Glyphs glyphs) : glyphs_(glyphs) {}

  // The bytes that change what the terminal shows into `frame`, cursor included.
  // The first call (and the first after Invalidate) clears the terminal and
  // then writes only the cells that differ from a cleared screen; later calls
  // send only the cells that changed, or clear and draw the screen afresh when
  // that is shorter.
  //
  // `typing` is the attribute that text typed at the cursor will be echoed in,
  // when the caller knows it: the update ends with those colours in force, so
  // that the echo of a character is the character alone. Without it the
  // background of the cell before the cursor is taken instead.
  std::string Update(const console::Frame& frame,
                     std::optional<console::Attribute> typing = std::nullopt);

  // Forgets what the terminal shows, for a repaint after a resize or a resume.
  void Invalidate();

 private:
  // Fewer changed cells than this are always sent as they are.
  static constexpr int kCellsWorthARepaint = 16;

  void ClearScreen(const console::Frame& frame, std::string& out);
  void Paint(const console::Frame& frame, std::optional<console::Attribute> typing,
             std::string& out);
  int ChangedCells(const console::Frame& frame) const;
  void PaintSpan(const console::Frame& frame, int row, int first, int last, std::string& out);
  bool EraseRun(const console::Frame& frame, int column, int row, int last, std::string& out);
  void MoveTo(const console::Frame& frame, int column, int row, std::string& out);
  std::optional<std::string> WriteThrough(const console::Frame& frame, int from, int to, int row,
                                          std::size_t limit) const;
  void SetColours(const console::Cell& cell, std::string& out);
  void Write(const console::Cell& cell, int column, int row, std::string& out);
  bool WritableAsIs(const console::Cell& cell) const;
  void AppendGlyph(const console::Cell& cell, std::string& out) const;

  Glyphs glyphs_;
  bool valid_ = false;
  console::Frame shown_{};
  // The terminal's own state after the last bytes sent.
  int terminalColumn_ = 0;  // 0: unknown
  int terminalRow_ = 0;
  int sgrText_ = -1;  // -1: unknown
  int sgrBackground_ = -1;
  int sgrBlink_ = -1;
};

}  // namespace screen_writer
