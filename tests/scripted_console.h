// A console device for tests: it plays a script of key presses to the real
// program and keeps what the program showed, rang and waited for.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <initializer_list>
#include <map>
#include <optional>
#include <source_location>
#include <string>
#include <string_view>
#include <vector>

#include "key_script.h"
#include "kit/console.h"
#include "screen_texts.h"

namespace script {

// Thrown when the program waits for a key and the script has none left, so a
// test ends cleanly wherever its keys run out.
struct ScriptEnded {};

// The keys a user gives the program, and what the program showed, rang and
// waited for. A test writes the script from the main menu on, then plays it to
// the whole program with LastScreen():
//
//   ScriptedConsole keys("6");            // the main menu's 6, then
//   keys.Press(Char('f')).Lines({"64"});  // the F key, then 64 and Enter
//   const console::Frame& result = keys.LastScreen();
class ScriptedConsole : public console::Device {
 public:
  ScriptedConsole() = default;
  // A script that starts with each of these characters pressed, each once the
  // program waits for it: the main menu's key of a module, then its menus' keys.
  explicit ScriptedConsole(std::string_view pressed) { PressEach(pressed); }

  // Keys reach the program in batches: a batch is given when the program
  // waits for a key with none ready, and the keys of one batch are typed ahead
  // of each other, so they are there for KeyWaiting. Each way of adding keys
  // is named for how it batches them:
  ScriptedConsole& Press(Key key);                    // one key, a batch of its own
  ScriptedConsole& PressEach(std::string_view text);  // each character a batch of its own
  ScriptedConsole& TypeAhead(std::string_view text);  // all the characters in one batch
  ScriptedConsole& TypeAhead(std::vector<Key> keys);  // all the keys in one batch
  // Each text a line typed at a prompt: the text and Enter in one batch, each
  // line a batch of its own.
  ScriptedConsole& Lines(const std::vector<std::string>& lines);
  // Each step as the user takes it, in the scripts' notation (key_script.h): a
  // step that ends in Enter ("\r") is a line typed in one batch; any other
  // step is pressed one key after another. A step that names no key throws
  // std::invalid_argument.
  ScriptedConsole& Steps(const std::vector<std::string>& steps);

  // Runs the whole program on what is left of the script, from the main menu,
  // until the script ends, and gives the screen the program was waiting on
  // then. The test fails, where it called this, if the program exits instead.
  const console::Frame& LastScreen(std::source_location caller = std::source_location::current());

  // Every frame the program presented, in order (one before each wait).
  const std::vector<console::Frame>& Frames() const { return frames_; }
  int Bells() const { return bells_; }
  int PausedMilliseconds() const { return pausedMilliseconds_; }
  const std::vector<int>& Tones() const { return tones_; }
  bool ToneOn() const { return toneOn_; }
  bool ScriptUsedUp() const { return current_.empty() && batches_.empty(); }

  void Present(const console::Frame& frame) override { frames_.push_back(frame); }
  std::optional<Key> ReadKey(bool wait) override;
  void Bell() override { ++bells_; }
  void StartTone(int hertz) override {
    tones_.push_back(hertz);
    toneOn_ = true;
  }
  void StopTone() override { toneOn_ = false; }
  void Pause(int milliseconds) override { pausedMilliseconds_ += milliseconds; }

 private:
  std::deque<std::deque<Key>> batches_;
  std::deque<Key> current_;
  std::vector<console::Frame> frames_;
  int bells_ = 0;
  int pausedMilliseconds_ = 0;
  std::vector<int> tones_;
  bool toneOn_ = false;
};

// Runs the whole program on the scripted console until it exits (its status)
// or the script runs out (nothing).
std::optional<int> RunProgram(ScriptedConsole& keys);

// The fixture of one module's tests. `keys` starts with the module's key at
// the main menu, and each test goes on from there; Choosing() starts a script
// of its own the same way, for a table of cases.
template <char kModuleKey>
class ModuleTest : public testing::Test {
 public:
  // The module chosen at the main menu, then each of these keys pressed.
  static ScriptedConsole Choosing(std::string_view pressed = {}) {
    return ScriptedConsole(std::string(1, kModuleKey) + std::string(pressed));
  }

 protected:
  // Plays the script so far: the screen the program is waiting on at its end.
  const console::Frame& Run(std::source_location caller = std::source_location::current()) {
    return keys.LastScreen(caller);
  }
  ScriptedConsole keys = Choosing();
};

// Runs one procedure of the program on a freshly attached console, until it
// returns (true) or the script runs out (false).
template <typename Procedure>
bool RunProcedure(ScriptedConsole& keys, Procedure procedure) {
  console::Attach(keys);
  try {
    procedure();
    return true;
  } catch (const ScriptEnded&) {
    return false;
  }
}

// The attributes of the colour schemes, as the tests expect them in the cells.
inline constexpr console::Attribute kWhiteOnBlack = console::MakeAttribute(15, 0);
inline constexpr console::Attribute kWhiteOnMagenta = console::MakeAttribute(15, 5);
inline constexpr console::Attribute kWhiteOnGreen = console::MakeAttribute(15, 2);
inline constexpr console::Attribute kYellowOnBlue = console::MakeAttribute(14, 1);
inline constexpr console::Attribute kWhiteOnRed = console::MakeAttribute(15, 4);

// Reading the screen. Texts are code page 437 bytes.
std::string LiveRow(int row);                           // all 80 cells of a row
std::string LiveText(int column, int row, int length);  // `length` cells from a position
std::string FrameRow(const console::Frame& frame, int row);
std::string Text(const console::Frame& frame, int column, int row, int length);
console::Attribute LiveAttributeAt(int column, int row);
// The row with trailing blanks removed.
std::string Trimmed(std::string text);
// An 80-character row built from texts placed at columns, blanks elsewhere.
struct Placed {
  int column;
  std::string text;
};
std::string RowOf(std::initializer_list<Placed> texts);
// A row of a frame with trailing blanks removed.
std::string RowText(const console::Frame& frame, int row);
// Rows of a screen by number, trimmed.
using Rows = std::map<int, std::string>;
// Every row of a frame that is not blank, trimmed, by row number: a whole
// screen to compare with the rows it should show, so a stray text elsewhere fails.
Rows ScreenRows(const console::Frame& frame);
// Expects the frame to show these rows, trimmed, and every other row blank.
void ExpectScreen(const console::Frame& frame, const Rows& rows);
console::Attribute At(const console::Frame& frame, int column, int row);
// The main menu is the screen with the title in its box.
bool OnMainMenu(const console::Frame& frame);

}  // namespace script
