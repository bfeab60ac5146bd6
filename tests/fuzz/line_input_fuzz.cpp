// Types arbitrary keys into two lines of edited line input and checks each
// line, and the screen before every key, against a model of the editing:
// - characters 32 to 255 are kept and echoed up to the line's limit, others
//   ignored; Backspace and Ctrl-S remove the last, Esc and Ctrl-A all of them;
//   Ctrl-D brings back the next character of the line before, at the same
//   position, Ctrl-F the rest of it, never past its end nor past the limit;
//   an extended key is ignored, but one that came as Escape and a character
//   together (Alt with a key, or Escape typed fast) is the Escape key and then
//   that character; Enter ends the line with a line end;
// - the echo runs on from the cursor, wrapping after column 80 and scrolling
//   below row 25; a removed character leaves a blank; every cell outside the
//   echo stays as it was, and the cursor stays on the screen;
// - nothing rings, sounds or pauses.
//
// The input is six bytes of set-up (the limits of the two lines, where the
// line starts, the text colour and the background), then keys: a byte is a
// key code, a 0 and the byte after it an extended key and its scan code. When
// the bytes run out, Enter is pressed.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "kit/console.h"

namespace {

using console::Cell;
using console::Frame;
using console::kColumns;
using console::kRows;

void Check(bool condition) {
  if (!condition) std::abort();
}

constexpr int kCells = kColumns * kRows;

// Compared as bytes: this runs before every key, and a cell is two bytes.
static_assert(sizeof(Cell) == 2);
bool SameCells(const Frame& a, const Frame& b) {
  return std::memcmp(a.cells.data(), b.cells.data(), sizeof a.cells) == 0;
}

// A frame moved up one row, the new bottom row blank in `attribute`.
void ScrollUp(Frame& frame, console::Attribute attribute) {
  std::copy(frame.cells.begin() + kColumns, frame.cells.end(), frame.cells.begin());
  std::fill(frame.cells.end() - kColumns, frame.cells.end(), Cell{' ', attribute});
}

// What the editing of one line should have left: the line, and how far its
// echo has ever reached, which is how many cells it has touched.
class LineModel {
 public:
  LineModel(const Frame& before, std::size_t limit, std::string previous,
            console::Attribute attribute)
      : before_(before),
        start_((before.cursorRow - 1) * kColumns + (before.cursorColumn - 1)),
        limit_(std::min(limit, console::kLineLimit)),
        previous_(std::move(previous)),
        attribute_(attribute) {}

  // One key press; true when it ends the line.
  bool Press(console::Key key) {
    if (key.afterEscape != 0) {
      Press(console::Key{27, 0});
      return Press(console::Key{key.afterEscape, 0});
    }
    constexpr std::uint8_t kCtrlA = 1, kCtrlD = 4, kCtrlF = 6, kBackspace = 8, kEnter = 13,
                           kCtrlS = 19, kEscape = 27;
    switch (key.code) {
      case kEnter: return true;
      case kBackspace:
      case kCtrlS:
        if (!line_.empty()) line_.pop_back();
        break;
      case kEscape:
      case kCtrlA: line_.clear(); break;
      case kCtrlD: Recall(1); break;
      case kCtrlF: Recall(previous_.size()); break;
      default:
        if (key.code >= 32) Keep(static_cast<char>(key.code));
        break;
    }
    return false;
  }

  const std::string& Line() const { return line_; }
  std::size_t Limit() const { return limit_; }

  // The screen as it should stand now: the frame from before, moved up by as
  // many rows as the echo went below row 25, with the echo on it.
  Frame Expected() const {
    Frame frame = before_;
    const int reach = start_ + static_cast<int>(reached_);
    const int scrolls = reach >= kCells ? (reach - kCells) / kColumns + 1 : 0;
    for (int i = 0; i < scrolls; ++i) ScrollUp(frame, attribute_);
    for (std::size_t i = 0; i < reached_; ++i) {
      const std::uint8_t character = i < line_.size() ? line_[i] : ' ';
      frame.cells[start_ + i - scrolls * kColumns] = Cell{character, attribute_};
    }
    const int cursor = start_ + static_cast<int>(line_.size()) - scrolls * kColumns;
    frame.cursorColumn = cursor % kColumns + 1;
    frame.cursorRow = cursor / kColumns + 1;
    return frame;
  }

  // The screen once Enter has echoed its line end.
  Frame AfterEnter() const {
    Frame frame = Expected();
    frame.cursorColumn = 1;
    if (frame.cursorRow == kRows) {
      ScrollUp(frame, attribute_);
    } else {
      ++frame.cursorRow;
    }
    return frame;
  }

 private:
  void Keep(char character) {
    if (line_.size() >= limit_) return;
    line_ += character;
    reached_ = std::max(reached_, line_.size());
  }

  void Recall(std::size_t count) {
    for (; count > 0 && line_.size() < previous_.size() && line_.size() < limit_; --count) {
      Keep(previous_[line_.size()]);
    }
  }

  Frame before_;
  int start_;
  std::size_t limit_;
  std::string previous_;
  console::Attribute attribute_;
  std::string line_;
  std::size_t reached_ = 0;
};

// A keyboard that plays the fuzz bytes as keys, one at a time, each waited for,
// so the console presents its screen before every key and the model checks it.
class FuzzKeyboard : public console::Device {
 public:
  explicit FuzzKeyboard(std::string_view keys) : keys_(keys) {}

  void Follow(LineModel* model) {
    model_ = model;
    ended_ = false;
  }

  void Present(const Frame& frame) override {
    Check(frame.cursorColumn >= 1 && frame.cursorColumn <= kColumns);
    Check(frame.cursorRow >= 1 && frame.cursorRow <= kRows);
    if (model_ == nullptr) return;
    const Frame expected = model_->Expected();
    Check(SameCells(frame, expected));
    Check(frame.cursorColumn == expected.cursorColumn && frame.cursorRow == expected.cursorRow);
  }

  std::optional<console::Key> ReadKey(bool wait) override {
    if (!wait) return std::nullopt;
    console::Key key{'\r', 0};
    if (at_ < keys_.size()) {
      key.code = static_cast<std::uint8_t>(keys_[at_++]);
      if (key.code == 0 && at_ < keys_.size()) key.scan = static_cast<std::uint8_t>(keys_[at_++]);
      if (key.code == 0 && at_ < keys_.size()) {
        key.afterEscape = static_cast<std::uint8_t>(keys_[at_++]);
      }
    }
    if (model_ != nullptr) ended_ = model_->Press(key);
    return key;
  }

  // True once the model has seen the Enter that ends its line.
  bool Ended() const { return ended_; }

  void Bell() override { std::abort(); }
  void StartTone(int) override { std::abort(); }
  void StopTone() override { std::abort(); }
  void Pause(int) override { std::abort(); }

 private:
  std::string_view keys_;
  std::size_t at_ = 0;
  LineModel* model_ = nullptr;
  bool ended_ = false;
};

// A screen with something in every cell, so that a stray write shows.
void FillScreen() {
  for (int row = 1; row <= kRows; ++row) {
    console::SetForeground(row % 16);
    console::SetBackground(row % 8);
    for (int column = 1; column <= kColumns; ++column) {
      // The last cell is left alone: writing it would scroll the screen.
      if (row == kRows && column == kColumns) break;
      console::MoveCursor(column, row);
      console::WriteText(static_cast<char>(33 + (row * 7 + column) % 90));
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  constexpr std::size_t kSetUp = 6;
  if (size < kSetUp) return 0;
  const std::size_t limits[2] = {data[0], data[1]};
  FuzzKeyboard keyboard(
      std::string_view(reinterpret_cast<const char*>(data) + kSetUp, size - kSetUp));
  console::Attach(keyboard);
  FillScreen();
  console::MoveCursor(1 + data[2] % kColumns, 1 + data[3] % kRows);
  console::SetForeground(data[4] % 32);
  console::SetBackground(data[5] % 8);

  std::string previous;
  for (const std::size_t limit : limits) {
    LineModel model(console::Screen(), limit, previous, console::CurrentAttribute());
    keyboard.Follow(&model);
    const std::string line = console::ReadTypedLine(limit);
    Check(keyboard.Ended());
    Check(line.size() <= model.Limit());
    Check(std::all_of(line.begin(), line.end(),
                      [](char c) { return static_cast<unsigned char>(c) >= 32; }));
    Check(line == model.Line());
    const Frame after = model.AfterEnter();
    keyboard.Follow(nullptr);
    const Frame& screen = console::Screen();
    Check(SameCells(screen, after));
    Check(screen.cursorColumn == after.cursorColumn && screen.cursorRow == after.cursorRow);
    previous = line;
  }
  return 0;
}
