/*
 * Turns the text of a screen file into a Screen and keeps the main menu's screen for its callers.
 * Parse gets numbered lines from LinesOf, goes by the first word of a line, and hands grid rows to
 * CellsOf and offers to OfferIn. The pieces passed between these helpers are views into the
 * caller's text; the Screen copies what it keeps, so that text may go once Parse returns.
 * Malformed input ends in a std::runtime_error, never in a half-filled Screen.
 */
#include "expected_screen.h"

#include <charconv>
#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>

#include "encoding/utf8.h"

namespace expected_screen {
namespace {

// The number counts from 1 over the whole file, skipped lines included, so an error names the line
// an editor shows.
struct Line {
  int number;
  std::string_view text;
};

[[noreturn]] void Refuse(const Line& line, const std::string& what) {
  throw std::runtime_error("line " + std::to_string(line.number) + ": " + what);
}

[[noreturn]] void RefuseScreen(const std::string& what) {
  throw std::runtime_error("the screen has " + what);
}

// The lines that say something: neither blank nor a comment.
std::vector<Line> LinesOf(std::string_view text) {
  std::vector<Line> lines;
  int number = 0;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    ++number;
    // The '\r' goes before the test for emptiness, so a blank line with a Windows ending is still
    // skipped.
    if (line.ends_with('\r')) line.remove_suffix(1);
    if (line.empty() || line.starts_with('#')) continue;
    lines.push_back({number, line});
  }
  return lines;
}

// A row of 80 cells between two bars, each cell one UTF-8 character.
std::vector<std::string_view> CellsOf(const Line& line) {
  std::string_view text = line.text;
  // A lone "|" both starts and ends with a bar; the length test refuses it, as size() - 2 below
  // would wrap round.
  if (text.size() < 2 || !text.starts_with('|') || !text.ends_with('|')) {
    Refuse(line, "a row stands between two bars");
  }
  text = text.substr(1, text.size() - 2);
  std::vector<std::string_view> cells;
  while (!text.empty()) {
    const std::optional<utf8::Character> character = utf8::FirstCharacter(text);
    if (!character) Refuse(line, "not UTF-8");
    cells.push_back(text.substr(0, character->length));
    text.remove_prefix(character->length);
  }
  if (cells.size() != kColumns) {
    Refuse(line,
           "a row of " + std::to_string(cells.size()) + " cells, not " + std::to_string(kColumns));
  }
  return cells;
}

std::vector<std::string_view> WordsOf(std::string_view text) {
  std::vector<std::string_view> words;
  while (!text.empty()) {
    const std::size_t start = text.find_first_not_of(' ');
    if (start == std::string_view::npos) break;
    text.remove_prefix(start);
    const std::size_t end = text.find(' ');
    words.push_back(text.substr(0, end));
    text.remove_prefix(end == std::string_view::npos ? text.size() : end);
  }
  return words;
}

int NumberIn(const Line& line, std::string_view text, int least, int most) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars stops at the first character that is no digit, so "12x" gives 12 with end short of
  // the text's end. Empty text and a number too big for int come back as errors.
  if (error != std::errc() || end != text.data() + text.size() || value < least || value > most) {
    std::string what(text);
    what += " is not a number from " + std::to_string(least) + " to " + std::to_string(most);
    Refuse(line, what);
  }
  return value;
}

// "KEY WORDS @COLUMN,ROW+WIDTH" with " bar" after it for a key the bar names.
Offer OfferIn(const Line& line, std::string_view text) {
  Offer offer;
  if (text.ends_with(" bar")) {
    offer.onBar = true;
    text.remove_suffix(4);
  }
  const std::size_t key = text.find(' ');
  // The search runs from the end, so the words may themselves contain " @". In "1 New game
  // @5,7+10" key is 1 and place is 10, which gives the words "New game" and the place "5,7+10".
  const std::size_t place = text.rfind(" @");
  if (key == std::string_view::npos || place == std::string_view::npos || place < key) {
    Refuse(line, "an offer is KEY WORDS @COLUMN,ROW+WIDTH");
  }
  offer.key = text.substr(0, key);
  offer.words = text.substr(key + 1, place - key - 1);
  const std::string_view at = text.substr(place + 2);
  const std::size_t comma = at.find(',');
  const std::size_t plus = at.find('+');
  if (comma == std::string_view::npos || plus == std::string_view::npos || plus < comma) {
    Refuse(line, "a place is @COLUMN,ROW+WIDTH");
  }
  offer.column = NumberIn(line, at.substr(0, comma), 1, kColumns);
  offer.row = NumberIn(line, at.substr(comma + 1, plus - comma - 1), 1, kRows);
  offer.width = NumberIn(line, at.substr(plus + 1), 1, kColumns);
  return offer;
}

}  // namespace

// Puts back the separators OfferIn splits at, so a parsed offer's text parses to an equal offer.
std::string Offer::Text() const {
  return key + " " + words + " @" + std::to_string(column) + "," + std::to_string(row) + "+" +
         std::to_string(width) + (onBar ? " bar" : "");
}

std::string Screen::Row(int row) const {
  std::string text;
  for (int column = 1; column <= kColumns; ++column) text += Glyph(column, row);
  return text;
}

std::vector<Offer> Screen::Choices() const {
  std::vector<Offer> choices;
  for (const Offer& offer : offers) {
    if (!offer.onBar) choices.push_back(offer);
  }
  return choices;
}

Screen Parse(std::string_view text) {
  const std::vector<Line> lines = LinesOf(text);
  Screen screen;
  screen.glyphs.reserve(static_cast<std::size_t>(kColumns * kRows));
  std::string letters;  // the colours' rows, a letter a cell
  std::map<char, Colours> legend;
  bool cursorGiven = false;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const Line& line = lines[i];
    const std::vector<std::string_view> words = WordsOf(line.text);
    const std::string_view keyword = words.empty() ? std::string_view() : words[0];
    if (keyword == "characters" || keyword == "colours") {
      // The last row read is lines[i + kRows], so that index must exist: a heading at index 0
      // needs at least 26 lines. Blank lines and comments are already gone and don't count as
      // rows.
      if (i + kRows >= lines.size()) Refuse(line, "fewer than 25 rows follow");
      const bool characters = keyword == "characters";
      if (characters ? !screen.glyphs.empty() : !letters.empty()) Refuse(line, "given twice");
      for (std::size_t row = 1; row <= kRows; ++row) {
        for (const std::string_view cell : CellsOf(lines[i + row])) {
          if (characters) {
            // One byte means an ASCII character here, which fits the legend's char key.
            screen.glyphs.emplace_back(cell);
          } else if (cell.size() == 1) {
            letters += cell[0];
          } else {
            Refuse(lines[i + row], "a colour is named by a letter");
          }
        }
      }
      // Steps to the block's last row; the loop's own ++i then moves past it.
      i += kRows;
    } else if (keyword == "colour" && words.size() >= 4 && words[1].size() == 1) {
      // A letter named again takes the later colours.
      legend[words[1][0]] = {NumberIn(line, words[2], 0, 15), NumberIn(line, words[3], 0, 7)};
    } else if (keyword == "cursor" && words.size() == 3) {
      screen.cursorColumn = NumberIn(line, words[1], 1, kColumns);
      screen.cursorRow = NumberIn(line, words[2], 1, kRows);
      cursorGiven = true;
    } else if (keyword == "offer") {
      // The raw text is passed on, not the split words, so spacing inside the offer's words
      // survives. A bare "offer" has no space: npos + 1 is 0, and OfferIn refuses the whole word.
      screen.offers.push_back(OfferIn(line, line.text.substr(line.text.find(' ') + 1)));
    } else {
      Refuse(line, "not a line of a screen: " + std::string(line.text));
    }
  }
  if (screen.glyphs.empty() || letters.empty()) RefuseScreen("no characters or no colours");
  // The cursor's fields default to 1, so only the flag can tell a missing line from a cursor at
  // 1,1.
  if (!cursorGiven) RefuseScreen("no cursor");
  screen.colours.reserve(letters.size());
  // Letters are looked up only after the last line is read, so "colour" lines may stand before or
  // after the grid that uses them.
  for (const char letter : letters) {
    const auto colours = legend.find(letter);
    if (colours == legend.end()) {
      RefuseScreen("a colour " + std::string(1, letter) + " that no line names");
    }
    screen.colours.push_back(colours->second);
  }
  return screen;
}

// The whole of a file, or nothing when it cannot be read.
std::optional<std::string> FileText(const std::string& path) {
  const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"),
                                                             &std::fclose);
  if (!file) return std::nullopt;
  std::string text;
  char block[4096];
  while (const std::size_t read = std::fread(block, 1, sizeof block, file.get())) {
    text.append(block, read);
  }
  // fread returns 0 both at the end of the file and on an error; ferror tells a whole text from
  // one cut short.
  if (std::ferror(file.get())) return std::nullopt;
  return text;
}

const Screen& MainMenu() {
  // Built on the first call and kept until the program ends, so the reference stays good. If the
  // reading throws, the static stays unset and the next call tries again.
  static const Screen screen = [] {
    const std::string path = std::string(VIRELDON_SOURCE_DIR) + "/tests/screens/main_menu.txt";
    const std::optional<std::string> text = FileText(path);
    if (!text) throw std::runtime_error("cannot read " + path);
    try {
      return Parse(*text);
    } catch (const std::runtime_error& fault) {
      throw std::runtime_error(path + ", " + fault.what());
    }
  }();
  return screen;
}

}  // namespace expected_screen
