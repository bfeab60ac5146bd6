// Writes what the program shows for each of the browser test's key scripts,
// played to the real program on the scripted console: the screen each time the
// program waits for the next step, with the bells rung and tones started so
// far, and the last screen when a step ends the program. The browser test
// plays the same steps to the page and expects the same, cell for cell.
//
// With each screen go what the page's views are checked against: how many
// times the screen has been cleared (a new screen opened), what the line being
// typed takes, if one is, and, where none is, the keys the screen refuses, each
// tried on its own after the same steps: those that ring the bell or sound the
// tone at once.
//
//   vireldon_expected_frames OUTPUT.json
//
// A step, in the notation of every key script (tests/key_script.h), is one
// batch of keys: text typed as it stands ("\r" is Enter), or one key named in
// angle brackets: "<F10>", "<Shift+Tab>", "<Ctrl+A>", "<Left>".
#include <cstdio>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "encoding/cp437.h"
#include "key_script.h"
#include "kit/console.h"
#include "scripted_console.h"
#include "web/browser_keys.h"

namespace {

using console::Key;

struct KeyScript {
  const char* name;
  std::vector<std::string_view> steps;
};

const std::vector<KeyScript> kScripts = {
    {"intake and output to the summary",
     {"x",   "1",   "100\r", "200\r", "0\r",  "0\r", "50\r", "\r", " ",   "300\r",
      "0\r", "0\r", "0\r",   "0\r",   "20\r", "0\r", " ",    "n",  "q\r", "<F10>"}},
    {"solid dosage", {"2", "1", "1", "500\r", "250\r", "<Right>", "x", "<Shift+F10>", "<F10>"}},
    {"liquid dosage by total weight and volume",
     {"2", "2", "2", "1", "10\r", "500\r", "125\r", " "}},
    {"children's and mg/kg/day dosages",
     {"2", "3", "2", "120\r", "25\r", "500\r", " ", "4", "k", "20\r", "15\r", "3\r", " "}},
    {"standard flow rate by volume", {"3", "1", "1", "8\r", "2", " "}},
    // A unit of one's own: a typed line that takes text.
    {"standard flow rate by weight in a unit of one's own",
     {"3", "2", "1", "4", "mEq\r", "500\r", "20\r", "2", " "}},
    {"mcg/kg/min flow rate", {"4", "k", "70\r", "250\r", "200\r", "5\r", " "}},
    {"conversions", {"5", "1", "100\r", " ", "9", "7\r", "8\r", " ", "2", "150\r", " ", "x"}},
    {"desirable body weight", {"6", "<Right>", "f", "64\r", " "}},
    {"enteral feeding with a refused key", {"7", "9", "1", "2", "1", "100\r", " "}},
    {"notes", {"8", "\r", "<Esc>", "z"}},
    // A refusal at each kind of typed entry, each with its note on the bottom
    // row until the next key.
    {"refused entries with their notes",
     {"1", "abc\r", "c\r",    "100\r",     "q\r",                              // the tally's field
      "3", "1",     "1",      "8 hours\r", "8\r",   "2",     " ",              // an entry line
      "5", "3",     "5mg\r",  "2\r",       " ",                                // a conversion's
      "5", "2",     "0\r",    "150\r",     " ",                                // a denominator
      "9", "7\r",   "16\r",   "8\r",       " ",     "x",                       // ounces, in place
      "4", "k",     "12kg\r", "70\r",      "250\r", "200\r", "5\r", " ",       // a weight
      "2", "4",     "k",      "70\r",      "30\r",  "2.5\r", "3\r", " ", "x",  // doses
      "7", "1",     "1",      "1",         "-5\r",  "100\r", " "}},  // a feeding's, with the tone
    {"line editing keys",
     {"5", "4", "12", "<Backspace>", "<Esc>", "7", "<Ctrl+A>", "9", "0", "<Ctrl+S>", "5",
      "<Ctrl+C>", "\r", " ", "9", "7\r", "<Ctrl+F>", "\r", " "}},
    {"keys the browser would take ring at the main menu",
     {"<F1>", "<F5>", "<Tab>", "<Shift+Tab>", "<Backspace>", "<Esc>", "<Enter>", "<Up>", "<Home>",
      "<PageDown>", "<Alt+X>", "<Ctrl+W>", "<Ctrl+F10>", "<Alt+F10>", "1", "q\r"}},
    // Played by taps alone, on the keypad and on the keys the screens show:
    // one key a step.
    {"standard flow rate by taps", {"3", "1", "1", "8", ".", "0", "\r", "2", "\r", "<F10>"}},
    {"a tally patient by taps",
     {"1",                                                // the tally
      "1",  "0",  "0",     "\r", "2",  "0",  "0",  "\r",  // oral and I.V. fluids
      "\r", "\r", "5",     "0",  "\r", "\r",              // the other intakes, zero but one
      "C",  "2",  "2",     "5",  "0",  "\r",              // the I.V. fluids corrected
      "\r",                                               // on to the output
      "3",  "5",  "<Esc>", "3",  "0",  "0",  "0",  "<Backspace>", "\r",  // the urine, retyped
      "\r", "\r", "\r",    "\r", "2",  "0",  "\r", "\r",                 // the other outputs
      "\r", "Q"}},                                                       // the summary, and back
};

struct State {
  console::Frame frame;
  int bells = 0;
  int tones = 0;
  bool ended = false;
  unsigned long cleared = 0;
  std::optional<console::LineTakes> takes;
  std::vector<std::string_view> refuses;
};

// Keeps the screen, the bells and the tones each time the program waits for
// the next step, with the count of cleared screens and the line being typed.
class RecordingConsole : public script::ScriptedConsole {
 public:
  std::optional<Key> ReadKey(bool wait) override {
    if (wait) {
      const std::optional<console::TypedLine> line = console::LineBeingTyped();
      states.push_back({console::Screen(),
                        Bells(),
                        static_cast<int>(Tones().size()),
                        false,
                        console::ScreensCleared(),
                        line ? std::optional(line->takes) : std::nullopt,
                        {}});
    }
    return ScriptedConsole::ReadKey(wait);
  }
  std::vector<State> states;
};

// The keys the page may offer as buttons, by the page's names for them, each
// with the step that presses it.
struct PageKey {
  std::string_view name;
  std::string_view step;
};
constexpr PageKey kPageKeys[] = {
    {"0", "0"},       {"1", "1"},          {"2", "2"},
    {"3", "3"},       {"4", "4"},          {"5", "5"},
    {"6", "6"},       {"7", "7"},          {"8", "8"},
    {"9", "9"},       {".", "."},          {"-", "-"},
    {"K", "K"},       {"P", "P"},          {"M", "M"},
    {"F", "F"},       {"Q", "Q"},          {"C", "C"},
    {"Enter", "\r"},  {"Escape", "<Esc>"}, {"Backspace", "<Backspace>"},
    {"F10", "<F10>"},
};

std::string JsonText(std::string_view text) {
  std::string out = "\"";
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (byte < 0x20) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
      out += escaped;
    } else {
      out += c;
    }
  }
  return out + '"';
}

std::string JsonState(const State& state) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string cells;
  for (const console::Cell& cell : state.frame.cells) {
    for (const std::uint8_t byte : {cell.character, cell.attribute}) {
      cells += kHex[byte >> 4];
      cells += kHex[byte & 15];
    }
  }
  std::string refuses;
  for (const std::string_view key : state.refuses) {
    refuses += (refuses.empty() ? "" : ", ") + JsonText(key);
  }
  return "{\"cells\": \"" + cells +
         "\", \"cursorColumn\": " + std::to_string(state.frame.cursorColumn) +
         ", \"cursorRow\": " + std::to_string(state.frame.cursorRow) +
         ", \"bells\": " + std::to_string(state.bells) +
         ", \"tones\": " + std::to_string(state.tones) +
         ", \"ended\": " + (state.ended ? "true" : "false") +
         ", \"cleared\": " + std::to_string(state.cleared) + ", \"takes\": " +
         (state.takes ? JsonText(browser_keys::TakesName(*state.takes)) : "null") +
         ", \"refuses\": [" + refuses + "]}";
}

// The states each time the program waits, with the steps played (none when
// the program leaves keys unread), or nothing when a step names no key.
std::optional<std::vector<State>> Waits(const std::vector<std::string_view>& steps,
                                        const char* name) {
  RecordingConsole keys;
  for (const std::string_view step : steps) {
    const std::optional<std::vector<Key>> batch = script::KeysOf(step);
    if (!batch) {
      std::fprintf(stderr, "%s: no such key: %.*s\n", name, static_cast<int>(step.size()),
                   step.data());
      return std::nullopt;
    }
    keys.TypeAhead(*batch);
  }
  const std::optional<int> status = script::RunProgram(keys);
  std::vector<State> states = keys.states;
  if (status) {
    states.push_back({keys.Frames().back(),
                      keys.Bells(),
                      static_cast<int>(keys.Tones().size()),
                      true,
                      console::ScreensCleared(),
                      std::nullopt,
                      {}});
  }
  if (!keys.ScriptUsedUp()) states.clear();
  return states;
}

// The keys a screen with no line being typed refuses: after the steps that
// led to it, each key on its own rings the bell or sounds the tone.
std::vector<std::string_view> RefusedKeys(const std::vector<std::string_view>& steps,
                                          const State& state) {
  std::vector<std::string_view> refused;
  for (const PageKey& key : kPageKeys) {
    std::vector<std::string_view> tried = steps;
    tried.push_back(key.step);
    const std::optional<std::vector<State>> after = Waits(tried, "a key tried");
    if (!after || after->size() <= steps.size() + 1) continue;
    const State& next = (*after)[steps.size() + 1];
    if (next.bells + next.tones > state.bells + state.tones) refused.push_back(key.name);
  }
  return refused;
}

// The states after 0, 1, 2, ... steps, or nothing when a step names no key or
// the program does not wait once for each step.
std::optional<std::vector<State>> Play(const KeyScript& script) {
  std::optional<std::vector<State>> played = Waits(script.steps, script.name);
  if (!played) return std::nullopt;
  std::vector<State>& states = *played;
  if (states.size() != script.steps.size() + 1) {
    std::fprintf(stderr, "%s: %zu steps, but the program waited %zu times\n", script.name,
                 script.steps.size(), states.size());
    return std::nullopt;
  }
  for (std::size_t k = 0; k < states.size(); ++k) {
    if (states[k].ended || states[k].takes) continue;
    const std::vector<std::string_view> steps(
        script.steps.begin(), script.steps.begin() + static_cast<std::ptrdiff_t>(k));
    states[k].refuses = RefusedKeys(steps, states[k]);
  }
  return states;
}

}  // namespace

int main(int argc, char* argv[]) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUTPUT.json\n", argv[0]);
    return 2;
  }
  std::string json = "{\n\"glyphs\": [";
  for (int code = 0; code < 256; ++code) {
    if (code > 0) json += ", ";
    json += JsonText(cp437::ToUtf8(static_cast<std::uint8_t>(code)));
  }
  json += "],\n\"scripts\": [";
  bool first = true;
  for (const KeyScript& script : kScripts) {
    const std::optional<std::vector<State>> states = Play(script);
    if (!states) return 1;
    json += first ? "\n" : ",\n";
    first = false;
    json += "{\"name\": " + JsonText(script.name) + ",\n \"steps\": [";
    for (std::size_t i = 0; i < script.steps.size(); ++i) {
      json += (i > 0 ? ", " : "") + JsonText(script.steps[i]);
    }
    json += "],\n \"states\": [";
    for (std::size_t i = 0; i < states->size(); ++i) {
      json += (i > 0 ? ",\n  " : "\n  ") + JsonState((*states)[i]);
    }
    json += "]}";
  }
  json += "\n]}\n";
  std::ofstream out(argv[1], std::ios::binary);
  out << json;
  if (!out.flush()) {
    std::fprintf(stderr, "cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
