#include "web/browser_keys.h"

#include <array>
#include <cstdint>
#include <optional>
#include <utility>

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

// How many bytes the UTF-8 character that starts with `lead` takes, and the
// bits of the code point that `lead` carries; length 0 for a byte that
// starts no character.
struct Lead {
  std::size_t length;
  char32_t bits;
};
Lead LeadOf(unsigned char lead) {
  if (lead < 0x80) return {1, lead};
  if (lead >= 0xC2 && lead <= 0xDF) return {2, static_cast<char32_t>(lead & 0x1F)};
  if (lead >= 0xE0 && lead <= 0xEF) return {3, static_cast<char32_t>(lead & 0x0F)};
  if (lead >= 0xF0 && lead <= 0xF4) return {4, static_cast<char32_t>(lead & 0x07)};
  return {0, 0};
}

// The code point of the UTF-8 character at the start of `text`, if a whole
// one is there, with its length in bytes.
std::optional<std::pair<char32_t, std::size_t>> FirstCodePoint(std::string_view text) {
  if (text.empty()) return std::nullopt;
  const Lead lead = LeadOf(static_cast<unsigned char>(text[0]));
  if (lead.length == 0 || text.size() < lead.length) return std::nullopt;
  char32_t code = lead.bits;
  for (std::size_t i = 1; i < lead.length; ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if ((byte & 0xC0) != 0x80) return std::nullopt;
    code = (code << 6) | (byte & 0x3F);
  }
  return std::pair{code, lead.length};
}

// The one code point that `text` holds in UTF-8, if it holds exactly one.
std::optional<char32_t> SingleCodePoint(std::string_view text) {
  const auto first = FirstCodePoint(text);
  if (!first || first->second != text.size()) return std::nullopt;
  return first->first;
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

std::string TypedTextBytes(std::string_view text) {
  std::string bytes;
  while (!text.empty()) {
    const auto first = FirstCodePoint(text);
    if (!first) {
      text.remove_prefix(1);
      continue;
    }
    const auto [code, length] = *first;
    const std::string_view character = text.substr(0, length);
    text.remove_prefix(length);
    if (code == '\r' || code == '\n') {
      // CR LF, as Windows and the clipboard write a line break, is one Enter.
      if (code == '\r' && text.starts_with('\n')) text.remove_prefix(1);
      bytes += TerminalBytes("Enter", 0);
    } else if (code == '\t') {
      bytes += TerminalBytes("Tab", 0);
    } else {
      bytes += TerminalBytes(character, 0);
    }
  }
  return bytes;
}

}  // namespace browser_keys
