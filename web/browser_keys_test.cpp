// The page's keys: each browser key event, through the bytes it becomes and
// the terminal's key decoder, gives the key code the PC keyboard gives.
#include "web/browser_keys.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "shell/encoding/key_decoder.h"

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

// A text that comes whole (a touch screen's keyboard, dictation, a paste) types
// its characters as their keys would, each line break one Enter.
TEST(BrowserKeys, TextTypesItsCharactersOneByOne) {
  constexpr Key kEnter = Char('\r');
  const struct {
    const char* text;
    std::vector<Key> expected;
  } cases[] = {
      {"12.5", {Char('1'), Char('2'), Char('.'), Char('5')}},
      {"100\r", {Char('1'), Char('0'), Char('0'), kEnter}},
      {"8\r\n2\n\n", {Char('8'), kEnter, Char('2'), kEnter, kEnter}},
      {"\r\r\n", {kEnter, kEnter}},
      {"a\tB", {Char('a'), Char('\t'), Char('B')}},
      {"-3 \xC2\xBD\xC3\xA9", {Char('-'), Char('3'), Char(' '), Char(171), Char(130)}},
      // Control characters type nothing: an Escape cannot start a sequence,
      // and Ctrl-A cannot clear the line.
      {"1\x1b[21~2", {Char('1'), Char('['), Char('2'), Char('1'), Char('~'), Char('2')}},
      {"\x01\x08\x7f\x03x", {Char('x')}},
      // Characters beyond code page 437, and bytes that are not UTF-8.
      {"5\xE2\x82\xAC"
       "6",
       {Char('5'), Char('6')}},
      {"7\xC3\xFF"
       "8\xC3",
       {Char('7'), Char('8')}},
      {"", {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Decode(browser_keys::TypedTextBytes(c.text)), c.expected) << c.text;
  }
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

}  // namespace
