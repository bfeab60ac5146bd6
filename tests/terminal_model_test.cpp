// The tests' model of a terminal: the faults it finds in each kind of bytes,
// which the screen writer's test and the benchmark rely on to catch what
// would go wrong on a real terminal, and its reading of a tmux capture.
#include "tests/terminal_model.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace {

using terminal_model::Pen;
using terminal_model::ReadTmuxCapture;
using terminal_model::Source;
using terminal_model::TerminalScreen;

std::string FaultsAfter(Source source, std::string_view bytes) {
  TerminalScreen screen(source);
  screen.Feed(bytes);
  std::string faults;
  for (const std::string& fault : screen.Faults()) faults += fault + "; ";
  return faults;
}

TEST(TerminalModel, FindsWhatAWriterMayNotRelyOn) {
  struct Case {
    std::string_view bytes;
    bool writerFault;   // taken from the screen writer
    bool programFault;  // taken from a program
  };
  const Case cases[] = {
      // What both may send.
      {"\x1b[0;97;40m\x1b[2J\x1b[3;5Hab\r\ncd\x1b[10G\x1b[K\x1b[2Xe\bf\x1b[C\x1b[2D\x1b[A\x1b[B",
       false, false},
      {"\x1b[1;1H\xe2\x95\x94\xe2\x95\x90", false, false},
      // The cursor's place unknown: at the start, and the column after the last one.
      {"x", true, true},
      {"\x1b[K", true, true},
      {"\r\x1b[C", true, true},
      {"\x1b[3;80Hx\x1b[C", true, true},
      {"\x1b[3;80Hx\b", true, true},
      {"\x1b[3;80Hxy", true, true},
      {"\x1b[3;80Hx\x1b[K", true, true},
      {"\x1b[3;80Hx\x1b[5Gy", false, false},
      {"\x1b[3;80Hx\ry", false, false},
      {"\r\n", true, true},
      // Going off the screen.
      {"\x1b[25;1H\n", true, true},
      {"\x1b[1;1H\b", true, true},
      // What only a program may send: modes, titles, bells, the default colours,
      // the other erases and moves.
      {"\x1b[?1049h\x1b[?25l", true, false},
      {"\x1b]0;a title\a", true, false},
      {"\a", true, false},
      {"\x1b[39;49m", true, false},
      {"\x1b[1;1H\x1b[1K\x1b[2K", true, false},
      {"\x1b[1;1H\x1b[J", true, false},
      {"\x1b[5d\x1b[1;1f", true, false},
      // A Feed of the writer's ends outside any sequence or character.
      {"\x1b[1;1H\x1b[", true, false},
      {"\x1b[1;1H\xe2\x95", true, false},
      // Neither may send these.
      {"\x1b[1;1H\x1b[1m", true, true},
      {"\x1b[1;1H\x1b[100m", true, true},
      {"\x1b(B", true, true},
      {"\x1b[1;1H\t", true, true},
      {"\x1b[1;1H\x95", true, true},
      {"\x1b[1;1H\xe2x", true, true},
  };
  for (const Case& c : cases) {
    const std::string bytes = std::string(c.bytes);
    EXPECT_EQ(!FaultsAfter(Source::kScreenWriter, bytes).empty(), c.writerFault)
        << "from the writer: " << ::testing::PrintToString(bytes) << " "
        << FaultsAfter(Source::kScreenWriter, bytes);
    EXPECT_EQ(!FaultsAfter(Source::kProgram, bytes).empty(), c.programFault)
        << "from a program: " << ::testing::PrintToString(bytes) << " "
        << FaultsAfter(Source::kProgram, bytes);
  }
}

// The writer's terminal starts unknown, so a cell the first paint leaves
// unwritten does not pass for a blank.
TEST(TerminalModel, TheWritersTerminalStartsUnknown) {
  TerminalScreen writers(Source::kScreenWriter);
  EXPECT_EQ(writers.At(40, 12).glyph, "?");
  writers.Feed("\x1b[0;97;40m\x1b[2J");
  EXPECT_TRUE(writers.At(40, 12).Blank());
  EXPECT_EQ(writers.At(40, 12).pen.background, 0);
  EXPECT_TRUE(TerminalScreen(Source::kProgram).At(40, 12).Blank());
}

TEST(TerminalModel, ReadsATmuxCapture) {
  // Colours carried from one row to the next, the palette's form of them, a
  // bright background, and a reset.
  const TerminalScreen screen = ReadTmuxCapture(
      "\x1b[97m\x1b[40m\xe2\x95\x94\xe2\x95\x90\nab\x1b[38;5;11m\x1b[48;5;4mc\x1b[0m d\n"
      "\x1b[5;104mx\x1b[25;39;49my\n");
  EXPECT_EQ(screen.Text(1, 1, 3), "\xe2\x95\x94\xe2\x95\x90 ");
  EXPECT_EQ(screen.At(1, 1).pen, (Pen{15, 0, false}));
  EXPECT_EQ(screen.At(1, 2).pen, (Pen{15, 0, false}));
  EXPECT_EQ(screen.At(3, 2).pen, (Pen{11, 4, false}));
  EXPECT_EQ(screen.At(5, 2).pen, (Pen{}));
  EXPECT_EQ(screen.At(5, 2).glyph, "d");
  EXPECT_EQ(screen.At(1, 3).pen, (Pen{-1, 12, true}));
  EXPECT_EQ(screen.At(2, 3).pen, (Pen{}));
  EXPECT_TRUE(screen.Faults().empty());
  // A blank erased on black shows no colour in a capture: the two look alike.
  EXPECT_TRUE(ReadTmuxCapture("a\x1b[40m \n").LooksLike(ReadTmuxCapture("a \n")));
  EXPECT_FALSE(ReadTmuxCapture("a\x1b[44m \n").LooksLike(ReadTmuxCapture("a \n")));
}

}  // namespace
