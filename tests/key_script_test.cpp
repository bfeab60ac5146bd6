// The notation of the key scripts: each step's keys as a PC keyboard gives
// them, and the names that are no key.
#include "key_script.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

using script::Char;
using script::Extended;
using script::Key;
using script::KeysOf;

std::string Describe(const std::vector<Key>& keys) {
  std::string text;
  for (const Key& key : keys) {
    text += "(" + std::to_string(key.code) + "," + std::to_string(key.scan) + ")";
  }
  return text;
}

TEST(KeyScript, EachStepGivesTheKeysOfAPcKeyboard) {
  struct Case {
    std::string_view step;
    std::vector<Key> keys;
  };
  const Case cases[] = {
      // Text, as it stands.
      {"12", {Char('1'), Char('2')}},
      {"8 hours\r",
       {Char('8'), Char(' '), Char('h'), Char('o'), Char('u'), Char('r'), Char('s'), Char('\r')}},
      {"", {}},
      {"<", {Char('<')}},
      {"<>", {Char('<'), Char('>')}},
      {"<F10", {Char('<'), Char('F'), Char('1'), Char('0')}},
      // Keys by name.
      {"<Enter>", {Char('\r')}},
      {"<Esc>", {Char('\x1b')}},
      {"<Backspace>", {Char('\b')}},
      {"<Tab>", {Char('\t')}},
      {"<Shift+Tab>", {Extended(15)}},
      {"<Up>", {Extended(72)}},
      {"<Down>", {Extended(80)}},
      {"<Left>", {Extended(75)}},
      {"<Right>", {Extended(77)}},
      {"<Home>", {Extended(71)}},
      {"<End>", {Extended(79)}},
      {"<PageUp>", {Extended(73)}},
      {"<PageDown>", {Extended(81)}},
      {"<Insert>", {Extended(82)}},
      {"<Delete>", {Extended(83)}},
      // The function keys, alone and with each modifier.
      {"<F1>", {Extended(59)}},
      {"<F10>", {Extended(68)}},
      {"<F11>", {Extended(133)}},
      {"<F12>", {Extended(134)}},
      {"<Shift+F1>", {Extended(84)}},
      {"<Shift+F10>", {Extended(93)}},
      {"<Shift+F12>", {Extended(136)}},
      {"<Ctrl+F10>", {Extended(103)}},
      {"<Ctrl+F11>", {Extended(137)}},
      {"<Alt+F10>", {Extended(113)}},
      {"<Alt+F12>", {Extended(140)}},
      // Letters with Ctrl are control codes; with Alt, the letter's scan code.
      {"<Ctrl+A>", {Char('\x01')}},
      {"<Ctrl+W>", {Char('\x17')}},
      {"<Alt+Q>", {Extended(16)}},
      {"<Alt+A>", {Extended(30)}},
      {"<Alt+X>", {Extended(45)}},
      {"<Alt+M>", {Extended(50)}},
  };
  for (const Case& c : cases) {
    const std::optional<std::vector<Key>> keys = KeysOf(c.step);
    ASSERT_TRUE(keys.has_value()) << c.step;
    EXPECT_EQ(*keys, c.keys) << c.step << " gives " << Describe(*keys);
  }
}

// A name that is no key, or a key with a modifier that gives no code of its
// own, is refused rather than typed as something else.
TEST(KeyScript, ANameThatIsNoKeyIsRefused) {
  for (const std::string_view step :
       {"<F0>", "<F13>", "<F1x>", "<Escape>", "<Return>", "<1>", "<A>", "<Shift+A>", "<Ctrl+a>",
        "<Shift+Esc>", "<Ctrl+Enter>", "<Alt+Left>", "<Ctrl+Tab>", "<Shift+Alt+Tab>", "<Shift+>"}) {
    EXPECT_EQ(KeysOf(step), std::nullopt) << step;
  }
}

TEST(KeyScript, ANamedKeyIsPartedFromItsModifiers) {
  const std::optional<script::NamedKey> named = script::NameIn("<Ctrl+Shift+F5>");
  ASSERT_TRUE(named.has_value());
  EXPECT_EQ(named->name, "F5");
  EXPECT_TRUE(named->shift);
  EXPECT_TRUE(named->ctrl);
  EXPECT_FALSE(named->alt);
  EXPECT_FALSE(script::NameIn("12\r").has_value());
  EXPECT_FALSE(script::NameIn("<>").has_value());
}

}  // namespace
