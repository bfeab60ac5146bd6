// The screen writer checked against the tests' model of a terminal: whatever
// the frames, the bytes must leave the terminal showing exactly the last frame.
#include "terminal/screen_writer.h"

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "encoding/cp437.h"
#include "tests/terminal_model.h"

namespace {

using console::Cell;
using console::Frame;
using console::kColumns;
using console::kRows;
using console::MakeAttribute;
using screen_writer::Glyphs;
using screen_writer::ScreenWriter;
using terminal_model::AnsiColour;
using terminal_model::TerminalScreen;

bool IsBlank(const Cell& cell) {
  return cell.character == ' ' || cell.character == 0 || cell.character == 255;
}

// The terminal the writer's bytes go to: the tests' model of a terminal,
// taking only what the writer may rely on (terminal_model.h): autowrap off, no
// default colours, and after the last column is written the cursor's column
// lost (real terminals differ on it; the row stays, as autowrap is off), so
// that any use of it before an absolute column move is a fault.
TerminalScreen WriterTerminal() { return TerminalScreen(terminal_model::Source::kScreenWriter); }

std::string ExpectedGlyph(std::uint8_t code, Glyphs glyphs) {
  if (glyphs == Glyphs::Ascii) return std::string(1, cp437::ToAscii(code));
  return std::string(cp437::ToUtf8(code));
}

// Where the model differs from the frame, as text for the failure message;
// empty when it shows the frame exactly (blanks by their background only).
std::string Differences(const TerminalScreen& terminal, const Frame& frame, Glyphs glyphs) {
  std::string differences;
  for (int row = 1; row <= kRows; ++row) {
    for (int column = 1; column <= kColumns; ++column) {
      const Cell& want = frame.At(column, row);
      const terminal_model::ScreenCell& got = terminal.At(column, row);
      const int background = AnsiColour(console::BackgroundOf(want.attribute));
      const bool same =
          IsBlank(want) ? got.glyph == " " && got.pen.background == background
                        : got.glyph == ExpectedGlyph(want.character, glyphs) &&
                              got.pen.text == AnsiColour(console::TextColourOf(want.attribute)) &&
                              got.pen.background == background &&
                              got.pen.blink == console::BlinkOf(want.attribute);
      if (!same && differences.size() < 400) {
        differences += "(" + std::to_string(column) + "," + std::to_string(row) + ") ";
      }
    }
  }
  const terminal_model::Cursor& cursor = terminal.CursorNow();
  if (!cursor.columnKnown || !cursor.rowKnown || cursor.column != frame.cursorColumn ||
      cursor.row != frame.cursorRow) {
    differences += "cursor at " + std::to_string(cursor.column) + "," + std::to_string(cursor.row);
  }
  for (const std::string& fault : terminal.Faults()) differences += fault + "; ";
  return differences;
}

// Random edits of the kinds the program makes: runs of text, coloured boxes,
// whole-screen clears, single cells, cursor moves.
void Edit(Frame& frame, std::mt19937& random) {
  const auto pick = [&](int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(random);
  };
  // Mostly the few colour pairs a real screen uses, so that neighbouring cells
  // often share a text colour or a background; now and then any attribute.
  constexpr std::array<console::Attribute, 6> kPalette = {
      MakeAttribute(7, 0),  MakeAttribute(15, 1), MakeAttribute(14, 1),
      MakeAttribute(15, 0), MakeAttribute(0, 3),  MakeAttribute(15, 0, true)};
  const auto attribute = [&] {
    if (pick(0, 4) != 0) return kPalette[pick(0, 5)];
    return MakeAttribute(pick(0, 15), pick(0, 7), pick(0, 9) == 0);
  };
  constexpr std::array<std::uint8_t, 3> kBlanks = {' ', 0, 255};
  switch (pick(0, 9)) {
    case 0:
    case 1:
    case 2: {  // a run of text, any codes at all, controls included
      const int column = pick(1, kColumns);
      const int row = pick(1, kRows);
      const console::Attribute a = attribute();
      const int length = pick(1, 30);
      for (int i = 0; i < length && column + i <= kColumns; ++i) {
        frame.At(column + i, row) =
            Cell{static_cast<std::uint8_t>(pick(0, 3) == 0 ? pick(0, 255) : pick('a', 'z')), a};
      }
      break;
    }
    case 3:
    case 4: {  // a box of blanks in one colour
      const int left = pick(1, kColumns);
      const int top = pick(1, kRows);
      const int right = pick(left, kColumns);
      const int bottom = pick(top, kRows);
      const console::Attribute a = attribute();
      for (int row = top; row <= bottom; ++row) {
        for (int column = left; column <= right; ++column)
          frame.At(column, row) = Cell{kBlanks[pick(0, 2)], a};
      }
      break;
    }
    case 5:
      if (pick(0, 3) == 0) frame.cells.fill(Cell{kBlanks[pick(0, 2)], attribute()});
      break;
    case 6:
      frame.At(pick(1, kColumns), pick(1, kRows)) =
          Cell{static_cast<std::uint8_t>(pick(0, 255)), attribute()};
      break;
    case 7: {  // two cells a little apart on one row, as when a field is updated
      const int column = pick(1, kColumns - 4);
      const int row = pick(1, kRows);
      frame.At(column, row) = Cell{static_cast<std::uint8_t>(pick('a', 'z')), attribute()};
      frame.At(column + pick(2, 4), row) =
          Cell{static_cast<std::uint8_t>(pick('a', 'z')), attribute()};
      break;
    }
    default:
      frame.cursorColumn = pick(1, kColumns);
      frame.cursorRow = pick(1, kRows);
      break;
  }
}

void CheckRandomFrames(Glyphs glyphs, unsigned seed, int steps) {
  std::mt19937 random(seed);
  ScreenWriter writer(glyphs);
  TerminalScreen terminal = WriterTerminal();
  Frame frame;
  for (int step = 0; step < steps; ++step) {
    const int edits = std::uniform_int_distribution<int>(0, 4)(random);
    for (int i = 0; i < edits; ++i) Edit(frame, random);
    if (random() % 25 == 0) {
      writer.Invalidate();
      terminal.Scramble(random);
    }
    // Now and then with the colours typed text would have, as the terminal
    // gives them: they change what is left in force, never what is shown.
    const std::optional<console::Attribute> typing =
        random() % 3 == 0 ? std::optional(static_cast<console::Attribute>(random() % 256))
                          : std::nullopt;
    const std::string bytes = writer.Update(frame, typing);
    terminal.Feed(bytes);
    for (const char byte : bytes) {
      if (glyphs == Glyphs::Ascii) {
        ASSERT_LT(static_cast<unsigned char>(byte), 0x80) << "step " << step;
      }
    }
    const std::string differences = Differences(terminal, frame, glyphs);
    ASSERT_EQ(differences, "") << "step " << step;
  }
}

TEST(ScreenWriter, TerminalEndsShowingEveryFrameInUtf8) {
  CheckRandomFrames(Glyphs::Utf8, 1234, 3000);
}

TEST(ScreenWriter, TerminalEndsShowingEveryFrameInAscii) {
  CheckRandomFrames(Glyphs::Ascii, 99, 1500);
}

// Colour numbers of the console become ANSI colours with red and blue swapped;
// light colours use the 90s, not bold.
TEST(ScreenWriter, MapsConsoleColoursToSgrCodes) {
  struct Case {
    int text, background;
    bool blink;
    const char* sgr;
  };
  constexpr Case kCases[] = {
      {0, 7, false, "\x1b[30;47m"}, {1, 0, false, "\x1b[34m"},  {2, 0, false, "\x1b[32m"},
      {3, 0, false, "\x1b[36m"},    {4, 0, false, "\x1b[31m"},  {5, 0, false, "\x1b[35m"},
      {6, 0, false, "\x1b[33m"},    {8, 0, false, "\x1b[90m"},  {9, 0, false, "\x1b[94m"},
      {10, 0, false, "\x1b[92m"},   {11, 0, false, "\x1b[96m"}, {12, 0, false, "\x1b[91m"},
      {13, 0, false, "\x1b[95m"},   {14, 0, false, "\x1b[93m"}, {15, 0, false, "\x1b[97m"},
      {7, 1, false, "\x1b[44m"},    {7, 4, false, "\x1b[41m"},  {7, 3, false, "\x1b[46m"},
      {7, 6, false, "\x1b[43m"},    {7, 0, true, "\x1b[5m"},    {12, 1, true, "\x1b[91;44;5m"},
  };
  for (const Case& c : kCases) {
    ScreenWriter writer(Glyphs::Utf8);
    Frame frame;
    frame.cursorColumn = 2;
    writer.Update(frame);  // a blank screen, light grey on black
    frame.At(1, 1) = Cell{'A', MakeAttribute(c.text, c.background, c.blink)};
    EXPECT_EQ(writer.Update(frame), std::string("\b") + c.sgr + "A")
        << "colour " << c.text << " on " << c.background;
  }
}

TEST(ScreenWriter, SendsOnlyTheSgrPartsThatChange) {
  ScreenWriter writer(Glyphs::Utf8);
  Frame frame;
  frame.cursorColumn = 4;
  writer.Update(frame);
  frame.At(1, 1) = Cell{'a', MakeAttribute(14, 1)};
  frame.At(2, 1) = Cell{'b', MakeAttribute(15, 1)};        // text colour changes only
  frame.At(3, 1) = Cell{'c', MakeAttribute(15, 1, true)};  // blink only
  EXPECT_EQ(writer.Update(frame), "\r\x1b[93;44ma\x1b[97mb\x1b[5mc");
}

// Every code goes out as its glyph: controls 1-31 and 127 as their pictures,
// so nothing written to a cell can ever act on the terminal.
TEST(ScreenWriter, SendsNoControlByteFromACell) {
  for (const Glyphs glyphs : {Glyphs::Utf8, Glyphs::Ascii}) {
    ScreenWriter writer(glyphs);
    Frame frame;
    for (int code = 0; code < 256; ++code) {
      frame.cells[code * 7] = Cell{static_cast<std::uint8_t>(code), MakeAttribute(7, 0)};
    }
    const std::string bytes = writer.Update(frame);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
      const unsigned char byte = static_cast<unsigned char>(bytes[i]);
      if (byte == 0x1B) {
        ASSERT_EQ(bytes[i + 1], '[');  // only whole control sequences
        while (!(bytes[i] >= '@' && bytes[i] <= '~' && bytes[i] != '[')) ++i;
        continue;
      }
      EXPECT_TRUE(byte >= 0x20 || byte == '\r' || byte == '\n' || byte == '\b') << int(byte);
      EXPECT_NE(byte, 0x7F);
      if (glyphs == Glyphs::Ascii) {
        EXPECT_LT(byte, 0x80);
      }
    }
  }
}

TEST(ScreenWriter, FirstPaintClearsInTheCommonBackgroundAndSkipsItsBlanks) {
  ScreenWriter writer(Glyphs::Utf8);
  Frame frame;
  frame.cells.fill(Cell{' ', MakeAttribute(15, 1)});
  frame.At(5, 3) = Cell{'X', MakeAttribute(14, 1)};
  frame.At(6, 3) = Cell{' ', MakeAttribute(14, 0)};  // a blank on black is a change
  frame.cursorColumn = 7;
  frame.cursorRow = 3;
  EXPECT_EQ(writer.Update(frame), "\x1b[0;93;44m\x1b[2J\x1b[3;5HX\x1b[40m ");
  EXPECT_EQ(writer.Update(frame), "");  // nothing changed, cursor already there
}

TEST(ScreenWriter, ABlankCellChangesOnlyWithItsBackground) {
  ScreenWriter writer(Glyphs::Utf8);
  Frame frame;
  writer.Update(frame);
  frame.At(10, 10) = Cell{0, MakeAttribute(14, 0, true)};  // still a black blank
  frame.At(11, 10) = Cell{255, MakeAttribute(3, 0)};
  EXPECT_EQ(writer.Update(frame), "");
}

TEST(ScreenWriter, InvalidateRepaintsEverything) {
  ScreenWriter writer(Glyphs::Utf8);
  Frame frame;
  frame.At(2, 2) = Cell{'Q', MakeAttribute(7, 0)};
  const std::string first = writer.Update(frame);
  writer.Invalidate();
  EXPECT_EQ(writer.Update(frame), first);
}

// A screen like the main menu: a double frame, a title box on blue, the
// choices, a prompt and a bar at the bottom; about 900 cells differ from a
// blank black screen.
Frame MenuLikeScreen() {
  Frame frame;
  const auto write = [&frame](int column, int row, std::string_view text, console::Attribute a) {
    for (const char c : text) frame.At(column++, row) = Cell{static_cast<std::uint8_t>(c), a};
  };
  const console::Attribute frameColour = MakeAttribute(11, 0);
  write(1, 1, "\xC9" + std::string(78, '\xCD') + "\xBB", frameColour);
  write(1, 24, "\xC8" + std::string(78, '\xCD') + "\xBC", frameColour);
  for (int row = 2; row <= 23; ++row) {
    write(1, row, "\xBA", frameColour);
    write(80, row, "\xBA", frameColour);
  }
  const console::Attribute box = MakeAttribute(15, 1);
  write(24, 3, "\xDA" + std::string(26, '\xC4') + "\xBF", box);
  for (int row = 4; row <= 7; ++row) write(24, row, "\xB3" + std::string(26, ' ') + "\xB3", box);
  write(24, 8, "\xC0" + std::string(26, '\xC4') + "\xD9", box);
  write(33, 5, "Vireldon 1.0", MakeAttribute(14, 1));
  write(28, 6, "Calculations for nurses", box);
  write(10, 10, std::string(60, ' '), MakeAttribute(0, 3));
  write(10, 11, std::string(60, ' '), MakeAttribute(0, 3));
  write(10, 12, std::string(60, ' '), MakeAttribute(0, 3));
  write(25, 11, "Select a calculation by number", MakeAttribute(0, 3));
  const char* choices[] = {"<1>  Tally Intake & Output",
                           "<5>  Conversions",
                           "<2>  Drug Dosages",
                           "<6>  Desirable Body Weight",
                           "<3>  I.V. Flow Rates (Standard)",
                           "<7>  Enteral Feedings",
                           "<4>  I.V. Flow Rates (Mcg/Kg/Min)",
                           "<8>  Notes and Instructions"};
  for (int i = 0; i < 8; ++i)
    write(i % 2 ? 44 : 9, 14 + 2 * (i / 2), choices[i], MakeAttribute(14, 0));
  write(1, 25, std::string(80, ' '), MakeAttribute(0, 7));
  write(3, 25, "F10 Exit", MakeAttribute(4, 7));
  write(3, 23, "Press the number of a calculation, or F10 to leave the program",
        MakeAttribute(7, 0));
  write(28, 22, "Enter your choice: ", MakeAttribute(15, 0));
  frame.cursorColumn = 47;
  frame.cursorRow = 22;
  return frame;
}

TEST(ScreenWriter, FirstPaintOfAMenuScreenStaysSmall) {
  const Frame frame = MenuLikeScreen();
  int changed = 0;
  for (const Cell& cell : frame.cells)
    changed += !(IsBlank(cell) && console::BackgroundOf(cell.attribute) == 0);
  ASSERT_GT(changed, 850);
  ScreenWriter writer(Glyphs::Utf8);
  const std::string bytes = writer.Update(frame);
  EXPECT_LT(bytes.size(), 1800u);
  TerminalScreen terminal = WriterTerminal();
  terminal.Feed(bytes);
  EXPECT_EQ(Differences(terminal, frame, Glyphs::Utf8), "");
}

// Typing at the prompt right after the screen was painted: the character, and
// nothing else, goes out; so does each one after it, and a backspace costs
// three bytes (back, a space, back).
TEST(ScreenWriter, EchoOfATypedCharacterIsOneByte) {
  Frame frame = MenuLikeScreen();
  ScreenWriter writer(Glyphs::Utf8);
  writer.Update(frame);
  for (const char c : std::string_view("12")) {
    frame.At(frame.cursorColumn++, frame.cursorRow) =
        Cell{static_cast<std::uint8_t>(c), MakeAttribute(15, 0)};
    EXPECT_EQ(writer.Update(frame), std::string(1, c));
  }
  frame.At(--frame.cursorColumn, frame.cursorRow) = Cell{' ', MakeAttribute(15, 0)};
  EXPECT_EQ(writer.Update(frame), "\b \b");
}

// Autowrap is off, so writing the last column leaves the cursor on its row:
// the next row is one carriage return and line feed away.
TEST(ScreenWriter, GoesOnToTheNextRowAfterTheLastColumn) {
  ScreenWriter writer(Glyphs::Utf8);
  Frame frame;
  frame.cursorColumn = 10;
  frame.cursorRow = 10;
  writer.Update(frame);
  frame.At(80, 5) = Cell{'a', MakeAttribute(7, 0)};
  frame.At(1, 6) = Cell{'b', MakeAttribute(7, 0)};
  EXPECT_EQ(writer.Update(frame), "\x1b[5;80Ha\r\nb\x1b[10;10H");
}

// A screen that follows another: drawn on a cleared screen when it shares
// little with the one shown, as a change of its cells otherwise. Either way
// the terminal ends showing it.
TEST(ScreenWriter, ClearsForANewScreenOnlyWhenThatIsShorter) {
  const auto put = [](Frame& frame, int column, int row, std::string_view text,
                      console::Attribute a) {
    for (const char c : text) frame.At(column++, row) = Cell{static_cast<std::uint8_t>(c), a};
  };
  const Frame menu = MenuLikeScreen();
  Frame prompt;
  prompt.cells.fill(Cell{' ', MakeAttribute(15, 0)});
  put(prompt, 1, 1, "Enter Number of Pounds: ", MakeAttribute(15, 0));
  prompt.cursorColumn = 25;
  Frame highlighted = menu;
  put(highlighted, 9, 16, "<2>  Drug Dosages", MakeAttribute(15, 5));
  Frame retyped = menu;
  put(retyped, 28, 22, "Type your choice:  ", MakeAttribute(15, 0));

  struct Case {
    const char* screen;
    const Frame& frame;
    bool clears;
    std::size_t mostBytes;
  };
  const Case kCases[] = {
      {"a prompt alone on a cleared screen", prompt, true, 40},
      {"a choice of the menu highlighted", highlighted, false, 50},
      {"the prompt's text written over the old one", retyped, false, 40},
  };
  for (const Case& c : kCases) {
    ScreenWriter writer(Glyphs::Utf8);
    TerminalScreen terminal = WriterTerminal();
    terminal.Feed(writer.Update(menu));
    const std::string bytes = writer.Update(c.frame);
    terminal.Feed(bytes);
    EXPECT_EQ(bytes.find("\x1b[2J") != std::string::npos, c.clears) << c.screen;
    EXPECT_LE(bytes.size(), c.mostBytes) << c.screen;
    EXPECT_EQ(Differences(terminal, c.frame, Glyphs::Utf8), "") << c.screen;
  }
}

// The colours text is typed in are in force when the update ends, whatever
// was written last, so the echo of the first typed character is that
// character alone. The caller may name them; otherwise the background of the
// cell before the cursor is taken.
TEST(ScreenWriter, LeavesTheTypingColoursInForce) {
  struct Case {
    const char* prompt;
    int labelColumn;
    console::Attribute label;
    int cursorColumn;
    std::optional<console::Attribute> typing;
    console::Attribute typed;
    const char* paintEnds;
  };
  const Case kCases[] = {
      {"a highlighted label, typed after it on black", 20, MakeAttribute(15, 5), 48, std::nullopt,
       MakeAttribute(15, 0), "\x1b[40m"},
      {"typed highlighted after a plain prompt", 1, MakeAttribute(15, 0), 9, MakeAttribute(15, 5),
       MakeAttribute(15, 5), "\x1b[45m"},
      {"typed yellow after a plain prompt", 1, MakeAttribute(15, 0), 9, MakeAttribute(14, 0),
       MakeAttribute(14, 0), "\x1b[93m"},
  };
  for (const Case& c : kCases) {
    ScreenWriter writer(Glyphs::Utf8);
    Frame frame;
    frame.cells.fill(Cell{' ', MakeAttribute(15, 0)});
    for (int i = 0; i < 8; ++i) frame.At(c.labelColumn + i, 8) = Cell{'x', c.label};
    frame.cursorColumn = c.cursorColumn;
    frame.cursorRow = 8;
    const std::string paint = writer.Update(frame, c.typing);
    EXPECT_TRUE(paint.ends_with(c.paintEnds)) << c.prompt;
    frame.At(frame.cursorColumn++, 8) = Cell{'5', c.typed};
    EXPECT_EQ(writer.Update(frame, c.typing), "5") << c.prompt;
  }
}

}  // namespace
