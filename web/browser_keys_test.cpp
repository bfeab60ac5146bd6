// The page's keys: each browser key event, through the bytes it becomes and
// the terminal's key decoder, gives the key code the PC keyboard gives.
#include "web/browser_keys.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "encoding/key_decoder.h"
#include "expected_screen.h"
#include "kit/console.h"
#include "scripted_console.h"

namespace {

using browser_keys::kAlt;
using browser_keys::kCtrl;
using browser_keys::kShift;
using console::Key;

constexpr Key Char(unsigned char code) { return Key{code, 0}; }
constexpr Key Extended(std::uint8_t scan) { return Key{0, scan}; }

// Every key that comes out of one key event: one, or none at all. Asked for
// much later too, so that a held-back Escape or a sequence left unfinished
// would show.
std::vector<Key> Decode(const std::string& bytes) {
  keys::KeyDecoder decoder;
  decoder.Feed(bytes, 0);
  std::vector<Key> keys;
  while (const std::optional<Key> key = decoder.Next(0)) keys.push_back(*key);
  while (const std::optional<Key> key = decoder.Next(10'000)) keys.push_back(*key);
  return keys;
}

struct KeyCase {
  const char* key;
  int modifiers;
  Key expected;
};

TEST(BrowserKeys, EachKeyEventGivesThePcKeyboardsCodeAtOnce) {
  const KeyCase cases[] = {
      // Typed characters, code page 437 beyond ASCII included.
      {"a", 0, Char('a')},
      {"A", kShift, Char('A')},
      {" ", 0, Char(' ')},
      {"7", 0, Char('7')},
      {".", 0, Char('.')},
      {"\xC3\xA9", 0, Char(130)},  // é
      {"\xC2\xBD", 0, Char(171)},  // ½
      // Enter, Tab, Backspace and Escape, alone and modified.
      {"Enter", 0, Char('\r')},
      {"Enter", kShift, Char('\r')},
      {"Enter", kCtrl, Char('\r')},
      {"Enter", kAlt, Extended(28)},
      {"Tab", 0, Char('\t')},
      {"Tab", kShift, Extended(15)},
      {"Tab", kCtrl, Extended(148)},
      {"Tab", kAlt, Extended(165)},
      {"Backspace", 0, Char(8)},
      {"Backspace", kCtrl, Char(8)},
      {"Backspace", kAlt, Extended(14)},
      {"Escape", 0, Char(27)},
      {"Escape", kAlt, Extended(1)},
      // Function keys: alone, with Shift, Ctrl and Alt; Ctrl counts before
      // Shift and Alt before Ctrl, as on the PC keyboard.
      {"F1", 0, Extended(59)},
      {"F4", 0, Extended(62)},
      {"F5", 0, Extended(63)},
      {"F10", 0, Extended(68)},
      {"F11", 0, Extended(133)},
      {"F12", 0, Extended(134)},
      {"F1", kShift, Extended(84)},
      {"F10", kShift, Extended(93)},
      {"F12", kShift, Extended(136)},
      {"F1", kCtrl, Extended(94)},
      {"F10", kCtrl, Extended(103)},
      {"F11", kCtrl, Extended(137)},
      {"F4", kAlt, Extended(107)},
      {"F10", kAlt, Extended(113)},
      {"F12", kAlt, Extended(140)},
      {"F10", kCtrl | kShift, Extended(103)},
      {"F10", kAlt | kCtrl, Extended(113)},
      // Cursor and editing keys; Shift adds nothing to them.
      {"ArrowUp", 0, Extended(72)},
      {"ArrowDown", 0, Extended(80)},
      {"ArrowLeft", 0, Extended(75)},
      {"ArrowRight", 0, Extended(77)},
      {"ArrowLeft", kShift, Extended(75)},
      {"ArrowLeft", kCtrl, Extended(115)},
      {"ArrowRight", kCtrl, Extended(116)},
      {"ArrowUp", kAlt, Extended(152)},
      {"Home", 0, Extended(71)},
      {"End", 0, Extended(79)},
      {"Home", kCtrl, Extended(119)},
      {"End", kCtrl, Extended(117)},
      {"PageUp", 0, Extended(73)},
      {"PageDown", 0, Extended(81)},
      {"PageUp", kCtrl, Extended(132)},
      {"PageDown", kCtrl, Extended(118)},
      {"Insert", 0, Extended(82)},
      {"Delete", 0, Extended(83)},
      {"Delete", kCtrl, Extended(147)},
      {"Delete", kAlt, Extended(163)},
      {"Clear", 0, Extended(76)},
      // Ctrl with a character is a control character, whatever the Shift.
      {"a", kCtrl, Char(1)},
      {"c", kCtrl, Char(3)},
      {"d", kCtrl, Char(4)},
      {"f", kCtrl, Char(6)},
      {"s", kCtrl, Char(19)},
      {"A", kCtrl | kShift, Char(1)},
      {"[", kCtrl, Char(27)},
      {"@", kCtrl | kShift, Extended(3)},
      // Alt with a character is its PC scan code.
      {"x", kAlt, Extended(45)},
      {"Q", kAlt | kShift, Extended(16)},
      {"O", kAlt | kShift, Extended(24)},
      {"[", kAlt, Extended(26)},
      {"1", kAlt, Extended(120)},
      {"a", kAlt | kCtrl, Extended(30)},
  };
  for (const KeyCase& c : cases) {
    const std::vector<Key> keys = Decode(browser_keys::TerminalBytes(c.key, c.modifiers));
    ASSERT_EQ(keys.size(), 1u) << c.key << " with " << c.modifiers;
    EXPECT_EQ(keys[0], c.expected) << c.key << " with " << c.modifiers << ": got "
                                   << int(keys[0].code) << "/" << int(keys[0].scan);
  }
}

TEST(BrowserKeys, KeysThatTypeNothing) {
  const KeyCase cases[] = {
      {"Shift", kShift, {}},
      {"Control", kCtrl, {}},
      {"Alt", kAlt, {}},
      {"Dead", 0, {}},
      {"Unidentified", 0, {}},
      {"AudioVolumeUp", 0, {}},
      {"", 0, {}},
      {"ab", 0, {}},
      {"\x7f", 0, {}},
      {"\x01", 0, {}},
      {"\xE2\x82\xAC", 0, {}},  // the euro sign: not in code page 437
      {"\xE2\x98\xBA", 0, {}},  // the smiley, which is code 1's glyph, not a key
      {"\xC3", 0, {}},          // a broken character
      {"1", kCtrl, {}},         // Ctrl has nothing to give with a digit
  };
  for (const KeyCase& c : cases) {
    EXPECT_TRUE(Decode(browser_keys::TerminalBytes(c.key, c.modifiers)).empty())
        << c.key << " with " << c.modifiers;
  }
}

// The line an entry gives: its text typed first, then the keys a text or an
// edit became, then Enter, read by the console's own line input, as the
// program reads it. Before each key the line as the console shows it to the
// device is kept.
class LineDevice final : public console::Device {
 public:
  explicit LineDevice(std::vector<Key> keys) : keys_(std::move(keys)) {}
  void Present(const console::Frame&) override {
    const auto line = console::LineBeingTyped();
    shown.push_back(line ? std::string(line->text) : "(none)");
  }
  std::optional<Key> ReadKey(bool wait) override {
    if (!wait) return std::nullopt;
    // A script that runs out ends the line.
    return next_ < keys_.size() ? keys_[next_++] : Char('\r');
  }
  void Bell() override {}
  void StartTone(int) override {}
  void StopTone() override {}
  void Pause(int) override {}
  std::vector<std::string> shown;

 private:
  std::vector<Key> keys_;
  std::size_t next_ = 0;
};

std::string LineGiven(const browser_keys::Entry& entry, const std::string& bytes) {
  LineDevice device(Decode(browser_keys::TypeText(entry.text, std::nullopt).bytes + bytes + "\r"));
  console::Attach(device);
  return console::ReadTypedLine(entry.limit);
}

constexpr const char* kRefused = "(refused whole)";

// What a pasted or typed text gives at an entry: the entry's text exactly,
// with the characters that plainly mean a key taken as that key, or nothing
// at all, refused whole.
TEST(BrowserKeys, TextTypedWholeIsTakenExactlyOrRefusedWhole) {
  using namespace std::string_literals;
  const std::string digits126(126, '7');
  const struct {
    std::string entry;
    std::size_t limit;
    std::string text;
    std::string gives;
  } cases[] = {
      {"", 126, "12.5", "12.5"},
      {"5", 126, "4", "54"},
      {"", 126, "100\r\n", "100"},
      {"", 126, "\xC3\xA9\xC2\xBD", "\x82\xAB"},  // é and ½, codes 130 and 171
      // Meant as keys: the minus sign and the dashes, full-width digits and
      // full stop, no-break spaces.
      {"", 126,
       "\xE2\x88\x92"
       "40",
       "-40"},  // U+2212
      {"", 126,
       "\xE2\x80\x93"
       "5",
       "-5"},  // en dash
      {"", 126,
       "\xE2\x80\x94"
       "5",
       "-5"},  // em dash
      {"", 126,
       "\xE2\x80\x90"
       "5",
       "-5"},  // hyphen
      {"", 126,
       "\xE2\x80\x91"
       "5",
       "-5"},  // non-breaking hyphen
      {"", 126,
       "\xEF\xB9\xA3"
       "5",
       "-5"},  // small hyphen-minus
      {"", 126,
       "\xEF\xBC\x8D"
       "5",
       "-5"},  // full-width hyphen-minus
      {"", 126, "\xEF\xBC\x91\xEF\xBC\x92\xEF\xBC\x8E\xEF\xBC\x95", "12.5"},
      {"", 126,
       "1\xC2\xA0"
       "000",
       "1 000"},
      {"", 126,
       "1\xE2\x80\xAF"
       "000",
       "1 000"},  // narrow no-break space
      // Anything else refuses the whole text.
      {"", 126,
       "12\0"
       "34"s,
       kRefused},
      {"", 126, "12\x1b[D3", kRefused},
      {"", 126, "\x1b[21~", kRefused},
      {"", 126, "1\t2", kRefused},
      {"", 126, "1\x7f", kRefused},
      {"", 126, "1\x01", kRefused},
      {"", 126, "1\xC2\x85", kRefused},  // a C1 control (NEL)
      {"", 126,
       "1\xED\xA0\x80"
       "2",
       kRefused},  // a lone surrogate, as CESU writes it
      {"", 126,
       "1\xEF\xBF\xBD"
       "2",
       kRefused},                                // U+FFFD
      {"", 126, "5\xE2\x82\xAC", kRefused},      // the euro sign: not in code page 437
      {"", 126, "\xE2\x98\xBA", kRefused},       // the smiley: a control code's glyph
      {"", 126, "7\xC3", kRefused},              // a broken character
      {"", 126, "7\xC0\xB7", kRefused},          // an overlong form
      {"", 126, "7\xF4\x90\x80\x80", kRefused},  // beyond U+10FFFF
      // More than the entry has room for.
      {"12345", 6, "6", "123456"},
      {"12345", 6, "67", kRefused},
      {"123456", 6, "7", kRefused},
      {"", 126, digits126, digits126},
      {"", 126, digits126 + "7", kRefused},
      {"", 126, "1\r\n" + digits126 + "7\r\n", kRefused},  // a later line too
      {"", 126, std::string(browser_keys::kLongestText + 1, '\n'), kRefused},
  };
  for (const auto& c : cases) {
    const browser_keys::Entry entry{c.entry, c.limit};
    const browser_keys::Typing typing = browser_keys::TypeText(c.text, entry);
    const bool refused = typing.outcome == browser_keys::Typing::Outcome::kRefused;
    EXPECT_EQ(refused ? kRefused : LineGiven(entry, typing.bytes), c.gives) << c.text;
    if (refused) {
      EXPECT_TRUE(typing.bytes.empty()) << c.text;
    }
  }
  EXPECT_EQ(browser_keys::TypeText("", std::nullopt).outcome,
            browser_keys::Typing::Outcome::kNothing);
}

// At a menu, where no line is being typed, a text is its keys, each line
// break one Enter; an Escape sequence there is refused like anywhere else.
TEST(BrowserKeys, TextAtAMenuTypesItsKeys) {
  EXPECT_EQ(Decode(browser_keys::TypeText("8\r\n2\n\n", std::nullopt).bytes),
            (std::vector<Key>{Char('8'), Char('\r'), Char('2'), Char('\r'), Char('\r')}));
  EXPECT_EQ(browser_keys::TypeText("\x1b[21~", std::nullopt).outcome,
            browser_keys::Typing::Outcome::kRefused);
  EXPECT_EQ(browser_keys::TypeText(std::string(127, '1'), std::nullopt).outcome,
            browser_keys::Typing::Outcome::kRefused);
  // Every character of code page 437 beyond ASCII types as itself (255, a
  // no-break space, is a space).
  for (int code = 128; code < 255; ++code) {
    const std::string text = browser_keys::EntryTextUtf8(std::string(1, static_cast<char>(code)));
    EXPECT_EQ(Decode(browser_keys::TypeText(text, std::nullopt).bytes),
              std::vector<Key>{Char(static_cast<unsigned char>(code))})
        << code;
  }
}

// An edit in the page's text field, which holds the entry's text: a
// replacement, an autocorrection, a word deleted backwards, a character
// deleted forwards. The entry then holds what the field shows, or the edit
// is refused whole.
TEST(BrowserKeys, AnEditOfTheFieldGivesTheEntryTheFieldsText) {
  using namespace std::string_literals;
  const struct {
    std::string entry;
    std::size_t limit;
    std::string wanted;
    std::string gives;
  } cases[] = {
      {"100.5", 126, "98.6", "98.6"},    // insertReplacementText over the whole
      {"100.5", 126, "100.6", "100.6"},  // an autocorrection of the last character
      {"12 34", 126, "12 ", "12 "},      // deleteWordBackward
      {"123", 126, "13", "13"},          // deleteContentForward after the 1
      {"", 126,
       "\xE2\x88\x92"
       "4",
       "-4"},
      {"12", 126, "", ""},
      {"12345", 5, "12346", "12346"},
      {"10", 126, "10\n", kRefused},
      {"10", 126, "10\0"s, kRefused},
      {"10", 126, "1\xEF\xBF\xBD", kRefused},
      {"12345", 5, "123456", kRefused},
  };
  for (const auto& c : cases) {
    const browser_keys::Entry entry{c.entry, c.limit};
    const browser_keys::Typing typing = browser_keys::EditEntry(entry, c.wanted);
    const bool refused = typing.outcome == browser_keys::Typing::Outcome::kRefused;
    EXPECT_EQ(refused ? kRefused : LineGiven(entry, typing.bytes), c.gives) << c.wanted;
  }
  // An edit that leaves the text as it is types nothing, also where the field
  // writes a character that means the one kept.
  EXPECT_EQ(browser_keys::EditEntry({"100", 126}, "100").outcome,
            browser_keys::Typing::Outcome::kNothing);
  EXPECT_EQ(browser_keys::EditEntry({"-1", 126},
                                    "\xE2\x88\x92"
                                    "1")
                .outcome,
            browser_keys::Typing::Outcome::kNothing);
}

// The console shows the device the line being typed, as it stands before
// each key, and nothing once the line is read.
TEST(BrowserKeys, TheConsoleShowsTheLineBeingTyped) {
  LineDevice device(
      Decode("12\x7f"
             "3"));
  console::Attach(device);
  console::Flush();
  EXPECT_EQ(console::ReadTypedLine(), "13");
  EXPECT_FALSE(console::LineBeingTyped().has_value());
  EXPECT_EQ(device.shown, (std::vector<std::string>{"(none)", "", "1", "12", "1", "13"}));
}

// Two keys in quick succession stay two keys: an Escape is not taken for Alt
// with the key after it, nor the start of a sequence.
TEST(BrowserKeys, EscapeAndTheNextKeyAtOnceAreTwoKeys) {
  for (const char* next : {"1", "[", "O", "q"}) {
    keys::KeyDecoder decoder;
    decoder.Feed(browser_keys::TerminalBytes("Escape", 0), 0);
    decoder.Feed(browser_keys::TerminalBytes(next, 0), 1);
    EXPECT_EQ(decoder.Next(1), Char(27)) << next;
    EXPECT_EQ(decoder.Next(1), Char(static_cast<unsigned char>(*next))) << next;
    EXPECT_FALSE(decoder.Deadline().has_value()) << next;
  }
}

// What the page is told of each screen besides its cells, with the same keys
// played to the program: the keys its screen offers as things to tap, and
// what a line being typed takes, which sets the page's keypad and the kind of
// keyboard a touch screen opens.
class ShownToThePage final : public script::ScriptedConsole {
 public:
  using ScriptedConsole::ScriptedConsole;
  void Present(const console::Frame& frame) override {
    ScriptedConsole::Present(frame);
    const auto line = console::LineBeingTyped();
    takes = line ? std::optional(line->takes) : std::nullopt;
  }
  std::optional<console::LineTakes> takes;
};

std::vector<std::string> KeysOffered() {
  std::vector<std::string> keys;
  for (const console::KeyOffer& offer : console::Offers()) keys.push_back(offer.key);
  return keys;
}

// The keys tests/screens/main_menu.txt says the main menu offers.
std::vector<std::string> MainMenuKeys() {
  std::vector<std::string> keys;
  for (const expected_screen::Offer& offer : expected_screen::MainMenu().offers) {
    keys.push_back(offer.key);
  }
  return keys;
}

// Only the main menu takes F10: the choice bar under a module's menu names it
// too, and offers nothing for it there.
TEST(BrowserPage, ABarOffersOnlyTheKeysItsScreenTakes) {
  const struct {
    std::vector<std::string> steps;
    std::vector<std::string> offered;
  } cases[] = {
      {{}, MainMenuKeys()},
      {{"3"}, {"1", "2"}},                          // the flow rate's type
      {{"3", "1"}, {"1", "2", "3", "4"}},           // its volume
      {{"2", "1"}, {"1", "2", "3", "4"}},           // a dosage's units
      {{"2", "4"}, {"K", "P"}},                     // a weight's unit
      {{"2"}, {"1", "2", "3", "4", "5", "Enter"}},  // any other key goes back
      {{"7", "1", "2"}, {"1", "2", "Q"}},           // Q on the bar, taken
      {{"6"}, {"M", "F"}},                          // M and F on the bar alone
      {{"1"}, {"Enter", "Q", "Q"}},                 // a tally entry's bar
  };
  for (const auto& c : cases) {
    ShownToThePage keys;
    keys.Steps(c.steps);
    keys.LastScreen();
    EXPECT_EQ(KeysOffered(), c.offered) << ::testing::PrintToString(c.steps);
  }
}

// A typed line takes a number, a number that may be negative (where the
// prompt admits one below 0: the temperatures), or text (a unit's name).
TEST(BrowserPage, ATypedLineSaysWhatItsPromptTakes) {
  using console::LineTakes;
  const struct {
    std::vector<std::string> steps;
    std::optional<LineTakes> takes;
  } cases[] = {
      {{}, std::nullopt},                                   // the main menu
      {{"5", "1"}, LineTakes::kSignedNumber},               // degrees Fahrenheit
      {{"5", "2"}, LineTakes::kSignedNumber},               // degrees Celsius
      {{"5", "3"}, LineTakes::kNumber},                     // pounds
      {{"5", "9"}, LineTakes::kNumber},                     // pounds and ounces
      {{"1"}, LineTakes::kNumber},                          // a tally's entry
      {{"3", "1", "1"}, LineTakes::kNumber},                // a time span
      {{"3", "1", "4"}, LineTakes::kNumber},                // a volume of one's own
      {{"3", "2", "1", "4"}, LineTakes::kText},             // a unit of one's own
      {{"3", "2", "1", "4", "mEq\r"}, LineTakes::kNumber},  // then its amount
      {{"6", "f"}, LineTakes::kNumber},                     // a height
      {{"7", "1", "1", "1"}, LineTakes::kNumber},           // a feeding's flow rate
  };
  for (const auto& c : cases) {
    ShownToThePage keys;
    keys.Steps(c.steps);
    keys.LastScreen();
    EXPECT_EQ(keys.takes, c.takes) << ::testing::PrintToString(c.steps);
  }
}

}  // namespace
