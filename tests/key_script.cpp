/*
 * Turns one step of a key script into the keys it stands for. KeysOf first lets NameIn decide
 * whether the step is a bracketed name and split off its modifiers. KeyNamed then looks up that
 * name, trying letters, function keys, Tab and last the plain table, while a step that is not
 * bracketed becomes one key per character. An empty optional from NameIn means text, but from
 * KeysOf it means a refused name.
 */
#include "key_script.h"

#include <cctype>
#include <stdexcept>

namespace script {
namespace {

// The keys named without modifiers, beside F1 to F12, Tab and the letters.
struct PlainKey {
  std::string_view name;
  Key key;
};
constexpr PlainKey kPlainKeys[] = {
    {"Enter", kEnter},
    {"Esc", kEscape},
    {"Backspace", kBackspace},
    {"Up", kUp},
    {"Down", kDown},
    {"Left", kLeft},
    {"Right", kRight},
    {"Home", Extended(console::scan::Home)},
    {"End", Extended(console::scan::End)},
    {"PageUp", Extended(console::scan::PageUp)},
    {"PageDown", kPageDown},
    {"Insert", Extended(console::scan::Insert)},
    {"Delete", Extended(console::scan::Delete)},
};

// F1 to F12 by number, or nothing for another name.
std::optional<int> FunctionKeyNumber(std::string_view name) {
  // At most two digits get through, so n cannot exceed 99 and the sum below cannot overflow.
  if (name.size() < 2 || name.size() > 3 || name[0] != 'F') return std::nullopt;
  int n = 0;
  for (const char c : name.substr(1)) {
    if (c < '0' || c > '9') return std::nullopt;
    n = n * 10 + (c - '0');
  }
  if (n < 1 || n > 12) return std::nullopt;
  return n;
}

// A function key's scan code with one modifier held (Alt before Ctrl before
// Shift, when more are): each has a run for F1-F10 and a pair for F11-F12.
Key FunctionKey(int n, const NamedKey& named) {
  // Shift+F12 gives 135 + 12 - 11 = 136, and Ctrl+F10 gives 94 + 10 - 1 = 103.
  const int first = named.alt ? 104 : named.ctrl ? 94 : named.shift ? 84 : console::scan::F1;
  const int eleventh = named.alt ? 139 : named.ctrl ? 137 : named.shift ? 135 : console::scan::F11;
  return Extended(static_cast<std::uint8_t>(n <= 10 ? first + n - 1 : eleventh + n - 11));
}

std::optional<Key> KeyNamed(const NamedKey& named) {
  const std::string_view name = named.name;
  const bool modified = named.shift || named.ctrl || named.alt;
  if (name.size() == 1 && name[0] >= 'A' && name[0] <= 'Z') {
    if (named.alt) return Alt(name[0]);
    // Ctrl+W gives 87 - 65 + 1 = 23, or 0x17. Shift held as well changes nothing here.
    if (named.ctrl) return Char(static_cast<char>(name[0] - 'A' + 1));
    return std::nullopt;  // a letter alone is typed as text
  }
  if (const std::optional<int> n = FunctionKeyNumber(name)) return FunctionKey(*n, named);
  if (name == "Tab") {
    if (!modified) return Char('\t');
    if (named.shift && !named.ctrl && !named.alt) return Extended(console::scan::ShiftTab);
    return std::nullopt;
  }
  // Must follow the function keys and Tab, which take modifiers; the names in the table take none.
  if (modified) return std::nullopt;
  for (const PlainKey& plain : kPlainKeys) {
    if (plain.name == name) return plain.key;
  }
  return std::nullopt;
}

}  // namespace

Key Alt(char letter) {
  static constexpr std::string_view kTop = "qwertyuiop";    // scan codes 16-25
  static constexpr std::string_view kMiddle = "asdfghjkl";  // 30-38
  static constexpr std::string_view kBottom = "zxcvbnm";    // 44-50
  // The cast to unsigned char matters because std::tolower is undefined for negative values other
  // than EOF.
  const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(letter)));
  if (const auto i = kTop.find(c); i != std::string_view::npos)
    return Extended(static_cast<std::uint8_t>(16 + i));
  if (const auto i = kMiddle.find(c); i != std::string_view::npos)
    return Extended(static_cast<std::uint8_t>(30 + i));
  // 'x' is at index 1 here, so its scan code is 44 + 1 = 45.
  if (const auto i = kBottom.find(c); i != std::string_view::npos)
    return Extended(static_cast<std::uint8_t>(44 + i));
  throw std::invalid_argument("not a letter");
}

std::optional<NamedKey> NameIn(std::string_view step) {
  // The size test comes first because front() and back() need a character; it also leaves "<>" as
  // text.
  if (step.size() <= 2 || step.front() != '<' || step.back() != '>') return std::nullopt;
  NamedKey named{step.substr(1, step.size() - 2)};
  // Modifiers may come in any order. Each pass shortens the name, so the loop ends; "<Shift+>"
  // leaves an empty name, which KeyNamed refuses. The name still points into the caller's step.
  for (;;) {
    if (named.name.starts_with("Shift+")) {
      named.shift = true;
      named.name.remove_prefix(6);
    } else if (named.name.starts_with("Ctrl+")) {
      named.ctrl = true;
      named.name.remove_prefix(5);
    } else if (named.name.starts_with("Alt+")) {
      named.alt = true;
      named.name.remove_prefix(4);
    } else {
      return named;
    }
  }
}

std::optional<std::vector<Key>> KeysOf(std::string_view step) {
  if (const std::optional<NamedKey> named = NameIn(step)) {
    const std::optional<Key> key = KeyNamed(*named);
    if (!key) return std::nullopt;
    return std::vector<Key>{*key};
  }
  // An empty step gives an empty list, not nullopt.
  std::vector<Key> keys;
  for (const char c : step) keys.push_back(Char(c));
  return keys;
}

}  // namespace script
