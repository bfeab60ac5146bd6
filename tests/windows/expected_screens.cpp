// Writes what the program shows for each of the Windows console test's key
// scripts, played to the real program on the scripted console, in the form
// the screen probe reads the console back in: the screen each time the program
// waits for the next step. The test types the same steps into the Windows
// program under wine and expects the same, cell for cell; it waits for each
// step's echo, so every step of a script must change the screen.
//
//   windows_expected_screens OUTPUT_FOLDER
//
// For each script, OUTPUT_FOLDER/N.keys has one line a step, the tmux commands
// that type it, and OUTPUT_FOLDER/N.screens the screen before the first step
// (the main menu, as tests/screens/main_menu.txt describes it) and after each
// step but the last, which ends the program.
#include <cctype>
#include <cstdio>
#include <exception>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "encoding/cp437.h"
#include "encoding/utf8.h"
#include "expected_screen.h"
#include "key_script.h"
#include "kit/console.h"
#include "scripted_console.h"

namespace {

using console::Key;

// A step, in the notation of every key script (tests/key_script.h), is one
// batch of keys: text typed as it stands ("\r" is Enter, " " the space bar),
// or one key named in angle brackets.
struct KeyScript {
  const char* name;
  std::vector<std::string_view> steps;
};

// Main menu, one calculation in each module, back to the main menu, F10.
const std::vector<KeyScript> kScripts = {
    {"intake and output",
     {"1", "100\r", "200\r", "0\r", "0\r", "50\r", "\r", " ", "300\r", "0\r", "0\r", "0\r", "0\r",
      "20\r", "0\r", " ", "n", "q\r", "<F10>"}},
    {"solid dosage", {"2", "1", "1", "500\r", "250\r", "<Right>", "x", "<F10>"}},
    {"standard flow rate", {"3", "1", "1", "8\r", "2", " ", "<F10>"}},
    {"mcg/kg/min flow rate", {"4", "k", "70\r", "250\r", "200\r", "5\r", " ", "<F10>"}},
    {"conversions", {"5", "1", "100\r", " ", "x", "<F10>"}},
    {"desirable body weight", {"6", "f", "64\r", " ", "<F10>"}},
    {"enteral feeding", {"7", "1", "2", "1", "100\r", " ", "<F10>"}},
    {"notes", {"8", "\r", "<Esc>", "z", "<F10>"}},
    {"line editing", {"5", "4", "12", "<Backspace>", "<Esc>", "7", "\r", " ", "x", "<F10>"}},
    // A refusal at each kind of typed entry, each with its note on the bottom
    // row until the next key.
    {"refused entries with their notes",
     {"1",   "abc\r", "c\r",   "100\r",  "q\r",  "3",     "1",     "1",    "8 hours\r",
      "8\r", "2",     " ",     "5",      "3",    "5mg\r", "2\r",   " ",    "5",
      "2",   "0\r",   "150\r", " ",      "9",    "7\r",   "16\r",  "8\r",  " ",
      "x",   "4",     "k",     "12kg\r", "70\r", "250\r", "200\r", "5\r",  " ",
      "2",   "4",     "k",     "70\r",   "30\r", "2.5\r", "3\r",   " ",    "x",
      "7",   "1",     "1",     "1",      "-5\r", "100\r", " ",     "<F10>"}},
};

// How tmux's send-keys names the keys the scripts name; a modifier goes before
// the name as S-, C- or M-.
struct TmuxName {
  std::string_view name;
  std::string_view tmux;
};
constexpr TmuxName kTmuxNames[] = {
    {"Enter", "Enter"}, {"Esc", "Escape"}, {"Backspace", "BSpace"}, {"Tab", "Tab"},
    {"Up", "Up"},       {"Down", "Down"},  {"Left", "Left"},        {"Right", "Right"},
    {"Home", "Home"},   {"End", "End"},    {"PageUp", "PPage"},     {"PageDown", "NPage"},
    {"Insert", "IC"},   {"Delete", "DC"},
};

// The tmux key that presses a named key: function keys and the keys above by
// their names, a letter as itself; Shift+Tab is tmux's BTab.
std::optional<std::string> TmuxKey(const script::NamedKey& named) {
  if (named.name == "Tab" && named.shift && !named.ctrl && !named.alt) return "BTab";
  std::string key =
      std::string(named.shift ? "S-" : "") + (named.ctrl ? "C-" : "") + (named.alt ? "M-" : "");
  if (named.name.size() == 1) {
    return key + static_cast<char>(std::tolower(static_cast<unsigned char>(named.name[0])));
  }
  if (named.name.starts_with('F')) return key + std::string(named.name);
  for (const TmuxName& name : kTmuxNames) {
    if (name.name == named.name) return key + std::string(name.tmux);
  }
  return std::nullopt;
}

// The keys of a step, and the tmux command that types them.
std::optional<std::pair<std::vector<Key>, std::string>> KeysOf(std::string_view step) {
  std::optional<std::vector<Key>> keys = script::KeysOf(step);
  if (!keys) return std::nullopt;
  if (const std::optional<script::NamedKey> named = script::NameIn(step)) {
    const std::optional<std::string> tmux = TmuxKey(*named);
    if (!tmux) return std::nullopt;
    return std::make_pair(std::move(*keys), "send-keys " + *tmux);
  }
  std::string command = "send-keys";
  for (const char c : step) {
    command += c == '\r' ? " Enter" : c == ' ' ? " Space" : std::string(" ") + c;
  }
  return std::make_pair(std::move(*keys), command);
}

// Keeps the screen each time the program waits for the next step.
class RecordingConsole : public script::ScriptedConsole {
 public:
  std::optional<Key> ReadKey(bool wait) override {
    if (wait) screens.push_back(console::Screen());
    return ScriptedConsole::ReadKey(wait);
  }
  std::vector<console::Frame> screens;
};

// A glyph as the one UTF-16 unit the console holds: every glyph of code page
// 437 is in the Basic Multilingual Plane.
unsigned UnitOf(std::string_view glyph) {
  const std::optional<utf8::Character> character = utf8::FirstCharacter(glyph);
  return character && character->code <= 0xFFFF ? static_cast<unsigned>(character->code) : '?';
}

std::string Cell(unsigned unit, unsigned attribute) {
  char cell[8];
  std::snprintf(cell, sizeof cell, "%04x%02x", unit, attribute);
  return cell;
}

std::string WithCursor(std::string line, int column, int row) {
  return line + ' ' + std::to_string(column) + ' ' + std::to_string(row);
}

// The console's attribute has no blink: the bit is dropped.
std::string ScreenLine(const console::Frame& frame) {
  std::string line;
  for (const console::Cell& c : frame.cells) {
    line += Cell(UnitOf(cp437::ToUtf8(c.character)), c.attribute & 0x7Fu);
  }
  return WithCursor(line, frame.cursorColumn, frame.cursorRow);
}

// The main menu as the tests describe it (tests/screens/main_menu.txt), in
// the same form: every script starts there, so the console must show that.
std::string MainMenuLine() {
  const expected_screen::Screen& menu = expected_screen::MainMenu();
  std::string line;
  for (int row = 1; row <= expected_screen::kRows; ++row) {
    for (int column = 1; column <= expected_screen::kColumns; ++column) {
      const expected_screen::Colours& colours = menu.ColoursAt(column, row);
      line += Cell(UnitOf(menu.Glyph(column, row)),
                   static_cast<unsigned>(colours.text | colours.background << 4));
    }
  }
  return WithCursor(line, menu.cursorColumn, menu.cursorRow);
}

bool Write(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
  return static_cast<bool>(out.flush());
}

bool Play(const KeyScript& script, const std::string& folder, int number) {
  RecordingConsole keys;
  std::string commands;
  for (const std::string_view step : script.steps) {
    const auto batch = KeysOf(step);
    if (!batch) {
      std::fprintf(stderr, "%s: no such key: %.*s\n", script.name, static_cast<int>(step.size()),
                   step.data());
      return false;
    }
    keys.TypeAhead(batch->first);
    commands += batch->second + '\n';
  }
  const std::optional<int> status = script::RunProgram(keys);
  if (status != 0 || keys.screens.size() != script.steps.size() || !keys.ScriptUsedUp()) {
    std::fprintf(stderr, "%s: %zu steps, but the program waited %zu times and %s\n", script.name,
                 script.steps.size(), keys.screens.size(),
                 status ? "ended" : "did not end at the last");
    return false;
  }
  std::string screens;
  for (std::size_t i = 0; i < keys.screens.size(); ++i) {
    const std::string line = i == 0 ? MainMenuLine() : ScreenLine(keys.screens[i]);
    if (i > 0 && line + '\n' == screens.substr(screens.size() - line.size() - 1)) {
      std::fprintf(stderr, "%s: step %zu (%.*s) changes nothing on the screen\n", script.name, i,
                   static_cast<int>(script.steps[i - 1].size()), script.steps[i - 1].data());
      return false;
    }
    screens += line + '\n';
  }
  const std::string base = folder + "/" + std::to_string(number);
  return Write(base + ".keys", commands) && Write(base + ".screens", screens) &&
         Write(base + ".name", std::string(script.name) + '\n');
}

}  // namespace

int main(int argc, char* argv[]) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUTPUT_FOLDER\n", argv[0]);
    return 2;
  }
  try {
    int number = 0;
    for (const KeyScript& script : kScripts) {
      if (!Play(script, argv[1], ++number)) return 1;
    }
  } catch (const std::exception& fault) {
    std::fprintf(stderr, "%s\n", fault.what());
    return 1;
  }
  return 0;
}
