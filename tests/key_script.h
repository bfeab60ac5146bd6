// The keys of the tests' scripts: the codes a PC keyboard gives for them, and
// the one notation every harness writes its scripts in (the unit tests, the
// browser page's expected frames, the Windows console's expected screens),
// read by the one parser here.
//
// A step of a script is text typed as it stands ("\r" is Enter, " " the space
// bar), or one key named in angle brackets, with Shift+, Ctrl+ or Alt+ before
// it if held: "<F10>", "<Shift+Tab>", "<Ctrl+A>", "<Alt+X>", "<Left>". How
// the keys of a step are batched is the harness's to say.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "kit/console.h"

namespace script {

using console::Key;

constexpr Key Char(char c) { return Key{static_cast<std::uint8_t>(c), 0}; }
constexpr Key Extended(std::uint8_t scanCode) { return Key{0, scanCode}; }
constexpr Key F(int n) {
  return Extended(static_cast<std::uint8_t>(n <= 10 ? console::scan::F1 + n - 1 : 133 + n - 11));
}
inline constexpr Key kEnter = Char('\r');
inline constexpr Key kEscape = Char('\x1b');
inline constexpr Key kBackspace = Char('\b');
inline constexpr Key kCtrlC = Char('\x03');
inline constexpr Key kUp = Extended(console::scan::Up);
inline constexpr Key kDown = Extended(console::scan::Down);
inline constexpr Key kLeft = Extended(console::scan::Left);
inline constexpr Key kRight = Extended(console::scan::Right);
inline constexpr Key kPageDown = Extended(console::scan::PageDown);
// Alt with a letter: the letter's scan code on a PC keyboard.
Key Alt(char letter);
// A key that came as ESC and a character together, as a terminal sends Alt
// with a key: it carries the character, for a typed line to take after Escape.
constexpr Key WithCharacter(Key key, char afterEscape) {
  key.afterEscape = static_cast<std::uint8_t>(afterEscape);
  return key;
}

// A key as a step names it in angle brackets: "<Shift+F10>" is F10 with Shift.
struct NamedKey {
  std::string_view name;  // "F10", "Tab", "Esc", "A"
  bool shift = false;
  bool ctrl = false;
  bool alt = false;
};

// The key a step names, its modifiers parted from it; nothing for a step of
// text. The name is not looked up: KeysOf says whether there is such a key.
std::optional<NamedKey> NameIn(std::string_view step);

// The keys of a step, in order: each character of a text, or the one key
// named. Nothing when the step names a key the keyboard has not, or one that
// gives no code ("<Shift+Esc>", "<Shift+A>", "<F13>").
std::optional<std::vector<Key>> KeysOf(std::string_view step);

}  // namespace script
