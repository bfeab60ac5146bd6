#include "expected_screen.h"

#include <charconv>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <stdexcept>

#include "encoding/utf8.h"

namespace expected_screen {
namespace {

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
    if (line.ends_with('\r')) line.remove_suffix(1);
    if (line.empty() || line.starts_with('#')) continue;
    lines.push_back({number, line});
  }
  return lines;
}

// A row of 80 cells between two bars, each cell one UTF-8 character.
std::vector<std::string> CellsOf(const Line& line) {
  std::string_view text = line.text;
  if (text.size() < 2 || !text.starts_with('|') || !text.ends_with('|')) {
    Refuse(line, "a row stands between two bars");
  }
  text = text.substr(1, text.size() - 2);
  std::vector<std::string> cells;
  while (!text.empty()) {
    const std::optional<utf8::Character> character = utf8::FirstCharacter(text);
    if (!character) Refuse(line, "not UTF-8");
    cells.emplace_back(text.substr(0, character->length));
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
  if (error != std::errc() || end != text.data() + text.size() || value < least || value > most) {
    Refuse(line, "\"" + std::string(text) + "\" is not a number from " + std::to_string(least) +
                     " to " + std::to_string(most));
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
  std::vector<std::string> letters;  // the colours' rows, a letter a cell
  std::map<std::string, Colours, std::less<>> legend;
  bool cursorGiven = false;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const Line& line = lines[i];
    const std::vector<std::string_view> words = WordsOf(line.text);
    const std::string_view keyword = words.empty() ? std::string_view() : words[0];
    if (keyword == "characters" || keyword == "colours") {
      if (i + kRows >= lines.size()) Refuse(line, "fewer than 25 rows follow");
      std::vector<std::string>& cells = keyword == "characters" ? screen.glyphs : letters;
      if (!cells.empty()) Refuse(line, "given twice");
      for (int row = 1; row <= kRows; ++row) {
        const std::vector<std::string> rowCells = CellsOf(lines[i + static_cast<std::size_t>(row)]);
        cells.insert(cells.end(), rowCells.begin(), rowCells.end());
      }
      i += kRows;
    } else if (keyword == "colour" && words.size() >= 4 && words[1].size() == 1) {
      legend[std::string(words[1])] = {NumberIn(line, words[2], 0, 15),
                                       NumberIn(line, words[3], 0, 7)};
    } else if (keyword == "cursor" && words.size() == 3) {
      screen.cursorColumn = NumberIn(line, words[1], 1, kColumns);
      screen.cursorRow = NumberIn(line, words[2], 1, kRows);
      cursorGiven = true;
    } else if (keyword == "offer") {
      screen.offers.push_back(OfferIn(line, line.text.substr(line.text.find(' ') + 1)));
    } else {
      Refuse(line, "not a line of a screen: " + std::string(line.text));
    }
  }
  if (screen.glyphs.empty() || letters.empty()) RefuseScreen("no characters or no colours");
  if (!cursorGiven) RefuseScreen("no cursor");
  for (const std::string& letter : letters) {
    const auto colours = legend.find(letter);
    if (colours == legend.end()) RefuseScreen("a colour " + letter + " that no line names");
    screen.colours.push_back(colours->second);
  }
  return screen;
}

const Screen& MainMenu() {
  static const Screen screen = [] {
    const std::string path = std::string(VIRELDON_SOURCE_DIR) + "/tests/screens/main_menu.txt";
    std::ifstream file(path, std::ios::binary);
    if (!file.is_open()) throw std::runtime_error("cannot read " + path);
    std::ostringstream text;
    text << file.rdbuf();
    try {
      return Parse(text.str());
    } catch (const std::runtime_error& fault) {
      throw std::runtime_error(path + ", " + fault.what());
    }
  }();
  return screen;
}

}  // namespace expected_screen
