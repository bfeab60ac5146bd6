/*
 * Queues scripted keys for the real program and reads back the screens it draws. The script
 * methods append batches to batches_, and ReadKey moves one batch at a time into current_ and
 * hands out its keys. A wait with both empty throws ScriptEnded, which unwinds the program and
 * which RunProgram turns into an empty optional, the normal end for LastScreen. The text readers
 * build on Text, with columns and rows counted from 1.
 */
#include "scripted_console.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <utility>

#include "app/main_menu.h"

namespace script {

ScriptedConsole& ScriptedConsole::Press(Key key) { return TypeAhead(std::vector<Key>{key}); }

ScriptedConsole& ScriptedConsole::PressEach(std::string_view text) {
  for (const char c : text) Press(Char(c));
  return *this;
}

ScriptedConsole& ScriptedConsole::TypeAhead(std::vector<Key> keys) {
  batches_.emplace_back(keys.begin(), keys.end());
  return *this;
}

ScriptedConsole& ScriptedConsole::TypeAhead(std::string_view text) {
  std::vector<Key> keys;
  for (const char c : text) keys.push_back(Char(c));
  return TypeAhead(std::move(keys));
}

ScriptedConsole& ScriptedConsole::Lines(const std::vector<std::string>& lines) {
  // The Enter is part of the batch, so an empty line still sends one key.
  for (const std::string& line : lines) TypeAhead(line + "\r");
  return *this;
}

ScriptedConsole& ScriptedConsole::Steps(const std::vector<std::string>& steps) {
  for (const std::string& step : steps) {
    std::optional<std::vector<Key>> keys = KeysOf(step);
    // Steps before the bad one are already queued when this throws.
    if (!keys) throw std::invalid_argument("no such key: " + step);
    if (step.ends_with('\r')) {
      TypeAhead(std::move(*keys));
    } else {
      for (const Key key : *keys) Press(key);
    }
  }
  return *this;
}

const console::Frame& ScriptedConsole::LastScreen(std::source_location caller) {
  // The optional is tested, not the status in it, so an exit with status 0 fails the test too.
  if (const std::optional<int> status = RunProgram(*this)) {
    ADD_FAILURE_AT(caller.file_name(), static_cast<int>(caller.line()))
        << "the program exited with status " << *status << " before the script ended";
  }
  return frames_.back();  // the program shows the main menu before its first wait
}

std::optional<Key> ScriptedConsole::ReadKey(bool wait) {
  // Only a waiting read opens the next batch; a poll sees just what is left of the current one.
  if (current_.empty() && wait) {
    if (batches_.empty()) throw ScriptEnded{};
    current_ = std::move(batches_.front());
    batches_.pop_front();
  }
  if (current_.empty()) return std::nullopt;
  const Key key = current_.front();
  current_.pop_front();
  return key;
}

std::optional<int> RunProgram(ScriptedConsole& keys) {
  try {
    return main_menu::RunProgram(keys);
  } catch (const ScriptEnded&) {
    return std::nullopt;
  }
}

std::string Text(const console::Frame& frame, int column, int row, int length) {
  std::string text;
  // Clips at the right edge: with 80 columns, column 78 and length 8 give three characters.
  for (int c = column; c < column + length && c <= console::kColumns; ++c) {
    text += static_cast<char>(frame.At(c, row).character);
  }
  return text;
}

std::string FrameRow(const console::Frame& frame, int row) {
  return Text(frame, 1, row, console::kColumns);
}
std::string LiveText(int column, int row, int length) {
  return Text(console::Screen(), column, row, length);
}
std::string LiveRow(int row) { return FrameRow(console::Screen(), row); }
console::Attribute LiveAttributeAt(int column, int row) {
  return console::Screen().At(column, row).attribute;
}

std::string Trimmed(std::string text) {
  // For an all-blank text the search gives npos, and npos + 1 wraps to 0, so everything is erased.
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

std::string RowOf(std::initializer_list<Placed> texts) {
  std::string row(console::kColumns, ' ');
  // Columns count from 1 and string positions from 0; replacing as many characters as the text has
  // keeps the row's width, provided the text fits.
  for (const Placed& p : texts) row.replace(p.column - 1, p.text.size(), p.text);
  return row;
}

std::string RowText(const console::Frame& frame, int row) { return Trimmed(FrameRow(frame, row)); }

Rows ScreenRows(const console::Frame& frame) {
  Rows rows;
  for (int row = 1; row <= console::kRows; ++row) {
    std::string text = RowText(frame, row);
    if (!text.empty()) rows.emplace(row, std::move(text));
  }
  return rows;
}

void ExpectScreen(const console::Frame& frame, const Rows& rows) {
  for (int row = 1; row <= console::kRows; ++row) {
    const auto it = rows.find(row);
    // A row missing from the map must be blank, and EXPECT_EQ lets the loop go on to report every
    // differing row.
    EXPECT_EQ(RowText(frame, row), it == rows.end() ? "" : it->second) << "row " << row;
  }
}

console::Attribute At(const console::Frame& frame, int column, int row) {
  return frame.At(column, row).attribute;
}

bool OnMainMenu(const console::Frame& frame) { return Text(frame, 35, 5, 8) == "Vireldon"; }

}  // namespace script
