#include "web/browser_keys.h"

#include <array>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "encoding/cp437.h"
#include "encoding/utf8.h"
#include "kit/console.h"

namespace browser_keys {
namespace {

constexpr std::string_view kCsi = "\x1b[";

// How xterm sends a key that has a name rather than a character.
enum class Form {
  SingleShift,  // ESC O final alone, ESC [ 1 ; m final with modifiers (F1-F4)
  Letter,       // ESC [ final alone, ESC [ 1 ; m final with modifiers
  Numbered,     // ESC [ n ~ alone, ESC [ n ; m ~ with modifiers
};

struct NamedKey {
  std::string_view name;  // the KeyboardEvent key value
  Form form;
  char final;
  int number = 0;
};

constexpr std::array<NamedKey, 23> kNamedKeys = {{
    {"F1", Form::SingleShift, 'P'},
    {"F2", Form::SingleShift, 'Q'},
    {"F3", Form::SingleShift, 'R'},
    {"F4", Form::SingleShift, 'S'},
    {"F5", Form::Numbered, '~', 15},
    {"F6", Form::Numbered, '~', 17},
    {"F7", Form::Numbered, '~', 18},
    {"F8", Form::Numbered, '~', 19},
    {"F9", Form::Numbered, '~', 20},
    {"F10", Form::Numbered, '~', 21},
    {"F11", Form::Numbered, '~', 23},
    {"F12", Form::Numbered, '~', 24},
    {"ArrowUp", Form::Letter, 'A'},
    {"ArrowDown", Form::Letter, 'B'},
    {"ArrowRight", Form::Letter, 'C'},
    {"ArrowLeft", Form::Letter, 'D'},
    {"Home", Form::Letter, 'H'},
    {"End", Form::Letter, 'F'},
    // The keypad's middle key with Num Lock off.
    {"Clear", Form::Letter, 'E'},
    {"Insert", Form::Numbered, '~', 2},
    {"Delete", Form::Numbered, '~', 3},
    {"PageUp", Form::Numbered, '~', 5},
    {"PageDown", Form::Numbered, '~', 6},
}};

// Keys that are control characters: sent as the character alone, and with any
// modifier in the modifyOtherKeys form, which keeps the modifier.
struct ControlKey {
  std::string_view name;
  char character;
};

constexpr std::array<ControlKey, 3> kControlKeys = {{
    {"Enter", '\r'},
    {"Tab", '\t'},
    {"Backspace", '\x7f'},
}};

constexpr int kEscape = 0x1B;

std::string ModifierParameter(int modifiers) { return std::to_string(1 + modifiers); }

std::string NamedKeyBytes(const NamedKey& key, int modifiers) {
  if (modifiers == 0) {
    switch (key.form) {
      case Form::SingleShift: return std::string("\x1bO") + key.final;
      case Form::Letter: return std::string(kCsi) + key.final;
      case Form::Numbered: return std::string(kCsi) + std::to_string(key.number) + key.final;
    }
  }
  const int number = key.form == Form::Numbered ? key.number : 1;
  return std::string(kCsi) + std::to_string(number) + ';' + ModifierParameter(modifiers) +
         key.final;
}

// xterm's modifyOtherKeys form: ESC [ 27 ; m ; code ~.
std::string OtherKeyBytes(char32_t code, int modifiers) {
  return std::string(kCsi) + "27;" + ModifierParameter(modifiers) + ';' +
         std::to_string(static_cast<std::uint32_t>(code)) + '~';
}

// The one code point that `text` holds in UTF-8, if it holds exactly one.
std::optional<char32_t> SingleCodePoint(std::string_view text) {
  const auto first = utf8::FirstCharacter(text);
  if (!first || first->length != text.size()) return std::nullopt;
  return first->code;
}

}  // namespace

std::string TerminalBytes(std::string_view key, int modifiers) {
  modifiers &= kShift | kAlt | kCtrl;
  for (const NamedKey& named : kNamedKeys) {
    if (named.name == key) return NamedKeyBytes(named, modifiers);
  }
  for (const ControlKey& control : kControlKeys) {
    if (control.name != key) continue;
    if (modifiers == 0) return std::string(1, control.character);
    return OtherKeyBytes(static_cast<unsigned char>(control.character), modifiers);
  }
  if (key == "Escape") {
    if (modifiers == 0) return std::string(kCsi) + std::to_string(kEscape) + 'u';
    return OtherKeyBytes(kEscape, modifiers);
  }
  // Any other name ("Shift", "Dead", "AudioVolumeUp") is more than one code
  // point and names nothing the program reads.
  const std::optional<char32_t> character = SingleCodePoint(key);
  if (!character || *character < 0x20 || *character == 0x7F) return {};
  // The key value already carries Shift (it is "A", not "a"); Ctrl or Alt
  // with a character need the modifiers spelled out.
  if ((modifiers & (kCtrl | kAlt)) != 0) return OtherKeyBytes(*character, modifiers);
  return std::string(key);
}

namespace {

constexpr char kEnter = '\r';
constexpr char kBackspace = '\x7f';

// The character a typed one plainly means, where it is another: the dashes
// and minus signs are the hyphen-minus, the full-width digits and full stop
// their ASCII forms, the no-break spaces a space.
char32_t KeyMeant(char32_t code) {
  if ((code >= 0x2010 && code <= 0x2015) || code == 0x2212 || code == 0x2043 || code == 0xFE58 ||
      code == 0xFE63 || code == 0xFF0D) {
    return '-';
  }
  if (code >= 0xFF10 && code <= 0xFF19) return '0' + (code - 0xFF10);
  if (code == 0xFF0E) return '.';
  if (code == 0x00A0 || code == 0x2007 || code == 0x202F) return ' ';
  return code;
}

// A text as the program's characters, code page 437 codes with each line
// break one CR, if it holds nothing the program cannot take.
std::optional<std::string> ProgramCharacters(std::string_view text) {
  std::string codes;
  while (!text.empty()) {
    const auto first = utf8::FirstCharacter(text);
    if (!first) return std::nullopt;
    const char32_t code = KeyMeant(first->code);
    text.remove_prefix(first->length);
    if (code == '\r' || code == '\n') {
      // CR LF, as Windows and the clipboard write a line break, is one Enter.
      if (code == '\r' && text.starts_with('\n')) text.remove_prefix(1);
      codes += kEnter;
      continue;
    }
    // FromUnicode takes printable ASCII and the characters of codes 128-255:
    // no control character, no U+FFFD, nothing code page 437 lacks.
    const std::optional<std::uint8_t> character = cp437::FromUnicode(code);
    if (!character || *character < 0x20) return std::nullopt;
    codes += static_cast<char>(*character);
  }
  return codes;
}

// The bytes that type a code page 437 character, which the key decoder reads
// back as that character.
std::string CharacterBytes(char code) {
  if (code == kEnter) return TerminalBytes("Enter", 0);
  const auto byte = static_cast<unsigned char>(code);
  if (byte < 0x80) return std::string(1, code);
  return std::string(cp437::ToUtf8(byte));
}

Typing Refused() { return Typing{Typing::Outcome::kRefused, {}}; }

Typing Typed(std::string bytes) {
  if (bytes.empty()) return Typing{};
  return Typing{Typing::Outcome::kTyped, std::move(bytes)};
}

}  // namespace

Typing TypeText(std::string_view text, const std::optional<Entry>& entry) {
  if (text.size() > kLongestText) return Refused();
  const std::optional<std::string> codes = ProgramCharacters(text);
  if (!codes) return Refused();
  std::size_t room = console::kLineLimit;
  if (entry) room = entry->limit > entry->text.size() ? entry->limit - entry->text.size() : 0;
  std::size_t line = 0;
  std::string bytes;
  for (const char code : *codes) {
    if (code == kEnter) {
      line = 0;
      room = console::kLineLimit;
    } else if (++line > room) {
      return Refused();
    }
    bytes += CharacterBytes(code);
  }
  return Typed(std::move(bytes));
}

Typing EditEntry(const Entry& entry, std::string_view wanted) {
  if (wanted.size() > kLongestText) return Refused();
  const std::optional<std::string> codes = ProgramCharacters(wanted);
  if (!codes || codes->find(kEnter) != std::string::npos || codes->size() > entry.limit) {
    return Refused();
  }
  std::size_t same = 0;
  while (same < entry.text.size() && same < codes->size() && entry.text[same] == (*codes)[same]) {
    ++same;
  }
  std::string bytes(entry.text.size() - same, kBackspace);
  for (std::size_t i = same; i < codes->size(); ++i) bytes += CharacterBytes((*codes)[i]);
  return Typed(std::move(bytes));
}

std::string EntryTextUtf8(std::string_view codes) {
  std::string text;
  for (const char code : codes) text += cp437::ToUtf8(static_cast<unsigned char>(code));
  return text;
}

const char* TakesName(console::LineTakes takes) {
  switch (takes) {
    case console::LineTakes::kNumber: return "number";
    case console::LineTakes::kSignedNumber: return "signed number";
    case console::LineTakes::kText: break;
  }
  return "text";
}

}  // namespace browser_keys
