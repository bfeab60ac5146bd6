// The worked examples of docs/calculations.md, run against the program: each
// example's keys are typed headless and the screen must show its rows. So the
// reference cannot drift from what the program computes.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "encoding/cp437.h"
#include "encoding/utf8.h"
#include "kit/console.h"
#include "scripted_console.h"

namespace {

using script::Char;

// One row that an example expects: the whole row (column 0), or the text from
// a column on.
struct ExpectedRow {
  // Rows count from 1. The 0 here only stands until a line has been read, and ReadExpectedRow
  // refuses it.
  int row = 0;
  int column = 0;
  std::string text;
};

struct Example {
  int line = 0;                                 // where the example starts in the document
  std::vector<std::vector<console::Key>> keys;  // each key pressed or line typed, a batch
  std::vector<ExpectedRow> rows;
  // Checked before the example is run. A later problem in the same block replaces an earlier one.
  std::string error;  // what in the block could not be read
};

// An unknown name gives an empty key and sets `known` to false; the caller has to look at `known`
// before using the key.
console::Key NamedKey(std::string_view name, bool& known) {
  known = true;
  // Must come before the function keys: "F" alone is the letter, "F1" the function key.
  if (name.size() == 1) return Char(name[0]);
  if (name == "Enter") return script::kEnter;
  if (name == "Esc") return script::kEscape;
  if (name == "Space") return Char(' ');
  if (name == "Up") return script::kUp;
  if (name == "Down") return script::kDown;
  if (name == "Left") return script::kLeft;
  if (name == "Right") return script::kRight;
  if (name.size() >= 2 && name[0] == 'F') {
    // atoi gives 0 when no number follows the F, which the range check below turns into an unknown
    // name.
    const int n = std::atoi(std::string(name.substr(1)).c_str());
    if (n >= 1 && n <= 12) return script::F(n);
  }
  known = false;
  return {};
}

// "row 7: text" or "row 5 col 3: text".
bool ReadExpectedRow(const std::string& line, ExpectedRow& expected) {
  std::istringstream in(line);
  std::string word;
  in >> word >> expected.row;
  if (word != "row" || !in) return false;
  std::string rest;
  std::getline(in, rest);
  // For "row 5 col 3: text" the rest is " col 3: text"; cutting 5 characters leaves "3: text",
  // from which the column 3 and then ": text" are read. If no number follows "col", the failed
  // stream leaves `rest` as it was, and the line is refused below.
  if (rest.rfind(" col ", 0) == 0) {
    std::istringstream columnIn(rest.substr(5));
    columnIn >> expected.column;
    std::getline(columnIn, rest);
  }
  if (rest.rfind(": ", 0) == 0) {
    // Only the one blank after the colon is cut; further blanks belong to the expected text.
    expected.text = rest.substr(2);
  } else if (rest == ":") {
    // A bare colon expects an empty row.
    expected.text.clear();
  } else {
    return false;
  }
  return expected.row >= 1 && expected.row <= console::kRows && expected.column >= 0 &&
         expected.column <= console::kColumns;
}

// A file that cannot be opened gives an empty list, which the test reports as a failure.
std::vector<Example> ReadExamples(const std::string& path) {
  std::ifstream file(path);
  std::vector<Example> examples;
  std::string line;
  int number = 0;
  // Points into `examples`, whose elements may move when it grows. That is harmless because a new
  // example is added only while this is null, and the pointer is then set afresh.
  Example* open = nullptr;
  while (std::getline(file, line)) {
    ++number;
    if (open == nullptr) {
      if (line == "```example") {
        examples.push_back(Example{number, {}, {}, {}});
        open = &examples.back();
      }
      continue;
    }
    if (line == "```") {
      open = nullptr;
    } else if (line.rfind("press:", 0) == 0) {
      std::istringstream words(line.substr(6));
      std::string name;
      while (words >> name) {
        bool known = false;
        open->keys.push_back({NamedKey(name, known)});
        if (!known) open->error = "no such key: " + name;
      }
    } else if (line.rfind("type:", 0) == 0) {
      // "type: 64" gives "64", since the label and one blank are 6 characters. "type:" alone types
      // an empty line, just Enter.
      const std::string text = line.size() > 6 ? line.substr(6) : "";
      std::vector<console::Key> typed;
      for (const char c : text) typed.push_back(Char(c));
      typed.push_back(script::kEnter);
      open->keys.push_back(typed);
    } else {
      ExpectedRow expected;
      if (ReadExpectedRow(line, expected)) {
        open->rows.push_back(expected);
      } else {
        open->error = "cannot read: " + line;
      }
    }
  }
  // Without this, a missing closing fence would let the block swallow the rest of the document.
  if (open != nullptr) open->error = "the block is not closed";
  return examples;
}

// Cells as the terminal shows them, in UTF-8.
std::string Glyphs(const console::Frame& frame, int row, int column, int count) {
  std::string text;
  // Stops at the right edge, so an expected text that would run past it compares unequal instead
  // of reading outside the frame.
  for (int c = column; c < column + count && c <= console::kColumns; ++c) {
    text += cp437::ToUtf8(frame.At(c, row).character);
  }
  return text;
}

// Counts characters, not bytes, because Glyphs needs a number of cells. A character of three bytes
// in UTF-8 has two continuation bytes and counts once.
int GlyphCount(std::string_view text) {
  int count = 0;
  for (const char c : text) count += !utf8::IsContinuationByte(static_cast<unsigned char>(c));
  return count;
}

TEST(CalculationsReference, EveryWorkedExampleShowsWhatTheReferenceSays) {
  const std::vector<Example> examples = ReadExamples(VIRELDON_SOURCE_DIR "/docs/calculations.md");
  ASSERT_FALSE(examples.empty()) << "no examples found in docs/calculations.md";
  for (const Example& example : examples) {
    SCOPED_TRACE("the example at line " + std::to_string(example.line));
    ASSERT_TRUE(example.error.empty()) << example.error;
    ASSERT_FALSE(example.rows.empty()) << "the example checks no row";

    script::ScriptedConsole keys;
    for (const std::vector<console::Key>& batch : example.keys) keys.TypeAhead(batch);
    const console::Frame& screen = keys.LastScreen();
    // An example with keys left over would compare its rows with a screen those keys never
    // reached.
    EXPECT_TRUE(keys.ScriptUsedUp()) << "the program stopped before the keys ran out";
    for (const ExpectedRow& expected : example.rows) {
      if (expected.column == 0) {
        EXPECT_EQ(script::Trimmed(Glyphs(screen, expected.row, 1, console::kColumns)),
                  expected.text)
            << "row " << expected.row;
      } else {
        EXPECT_EQ(Glyphs(screen, expected.row, expected.column, GlyphCount(expected.text)),
                  expected.text)
            << "row " << expected.row << " from column " << expected.column;
      }
    }
  }
}

}  // namespace
