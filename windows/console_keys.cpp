#include "windows/console_keys.h"

#include <algorithm>
#include <array>

namespace windows_console {
namespace {

// Virtual-key codes, as the Windows headers number them.
namespace vk {
constexpr std::uint16_t kBackspace = 0x08;
constexpr std::uint16_t kTab = 0x09;
constexpr std::uint16_t kClear = 0x0C;  // the keypad's middle key with Num Lock off
constexpr std::uint16_t kReturn = 0x0D;
constexpr std::uint16_t kAlt = 0x12;
constexpr std::uint16_t kEscape = 0x1B;
constexpr std::uint16_t kSpace = 0x20;
constexpr std::uint16_t kPageUp = 0x21;
constexpr std::uint16_t kPageDown = 0x22;
constexpr std::uint16_t kEnd = 0x23;
constexpr std::uint16_t kHome = 0x24;
constexpr std::uint16_t kLeft = 0x25;
constexpr std::uint16_t kUp = 0x26;
constexpr std::uint16_t kRight = 0x27;
constexpr std::uint16_t kDown = 0x28;
constexpr std::uint16_t kInsert = 0x2D;
constexpr std::uint16_t kDelete = 0x2E;
constexpr std::uint16_t kTwo = '2';
constexpr std::uint16_t kF1 = 0x70;
}  // namespace vk

constexpr char kEscapeByte = '\x1b';

// How xterm sends the keys that type no character: ESC [ and a final letter
// (ESC O for F1-F4 alone), or ESC [, a number and '~'. With modifiers the
// letter form becomes ESC [ 1 ; m and the letter, the number form ESC [ n ; m ~.
struct XtermKey {
  std::uint16_t virtualKey;
  char final;      // the final letter, or '~' after the number
  int number = 0;  // for the '~' form
  bool singleShift = false;
};

constexpr std::array<XtermKey, 22> kXtermKeys = {{
    {vk::kUp, 'A'},
    {vk::kDown, 'B'},
    {vk::kRight, 'C'},
    {vk::kLeft, 'D'},
    {vk::kHome, 'H'},
    {vk::kEnd, 'F'},
    {vk::kClear, 'E'},
    {vk::kInsert, '~', 2},
    {vk::kDelete, '~', 3},
    {vk::kPageUp, '~', 5},
    {vk::kPageDown, '~', 6},
    {vk::kF1 + 0, 'P', 0, true},
    {vk::kF1 + 1, 'Q', 0, true},
    {vk::kF1 + 2, 'R', 0, true},
    {vk::kF1 + 3, 'S', 0, true},
    {vk::kF1 + 4, '~', 15},
    {vk::kF1 + 5, '~', 17},
    {vk::kF1 + 6, '~', 18},
    {vk::kF1 + 7, '~', 19},
    {vk::kF1 + 8, '~', 20},
    {vk::kF1 + 9, '~', 21},
    {vk::kF1 + 10, '~', 23},
}};
constexpr XtermKey kF12{vk::kF1 + 11, '~', 24};

struct Held {
  bool shift, ctrl, alt;
  bool any() const { return shift || ctrl || alt; }
  // xterm's modifier parameter.
  int parameter() const { return 1 + (shift ? 1 : 0) + (alt ? 2 : 0) + (ctrl ? 4 : 0); }
};

Held HeldWith(const KeyEvent& event) {
  return Held{(event.controls & control::kShift) != 0,
              (event.controls & (control::kLeftCtrl | control::kRightCtrl)) != 0,
              (event.controls & (control::kLeftAlt | control::kRightAlt)) != 0};
}

const XtermKey* FindXtermKey(std::uint16_t virtualKey) {
  if (virtualKey == kF12.virtualKey) return &kF12;
  for (const XtermKey& key : kXtermKeys) {
    if (key.virtualKey == virtualKey) return &key;
  }
  return nullptr;
}

std::string SequenceOf(const XtermKey& key, Held held) {
  std::string bytes(1, kEscapeByte);
  if (!held.any() && key.final != '~') {
    bytes += key.singleShift ? 'O' : '[';
    bytes += key.final;
    return bytes;
  }
  bytes += '[';
  bytes += std::to_string(key.final == '~' ? key.number : 1);
  if (held.any()) {
    bytes += ';';
    bytes += std::to_string(held.parameter());
  }
  bytes += key.final;
  return bytes;
}

void AppendUtf8(char16_t character, std::string& out) {
  if (character < 0x80) {
    out += static_cast<char>(character);
  } else if (character < 0x800) {
    out += static_cast<char>(0xC0 | (character >> 6));
    out += static_cast<char>(0x80 | (character & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (character >> 12));
    out += static_cast<char>(0x80 | ((character >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (character & 0x3F));
  }
}

bool IsSurrogate(char16_t character) { return character >= 0xD800 && character <= 0xDFFF; }

// What the key types: its character, or for Alt with a letter that the
// console gave none (as with Ctrl-Alt), the letter, and for Ctrl-2 and
// Ctrl-Space the NUL that terminals send.
std::optional<char16_t> TypedBy(const KeyEvent& event, Held held) {
  if (held.ctrl && !held.alt && (event.virtualKey == vk::kTwo || event.virtualKey == vk::kSpace)) {
    return u'\0';
  }
  if (event.character != 0) return event.character;
  if (held.alt && event.virtualKey >= 'A' && event.virtualKey <= 'Z') {
    if (held.ctrl) return static_cast<char16_t>(event.virtualKey - 'A' + 1);
    return static_cast<char16_t>(held.shift ? event.virtualKey : event.virtualKey - 'A' + 'a');
  }
  return std::nullopt;
}

}  // namespace

std::string TerminalBytesOf(const KeyEvent& event) {
  if (!event.down) {
    // A character typed as Alt and its code on the keypad comes as Alt goes up.
    if (event.virtualKey != vk::kAlt || event.character == 0) return {};
    return TerminalBytesOf(KeyEvent{true, 1, 0, event.character, 0});
  }
  const Held held = HeldWith(event);
  if (const XtermKey* key = FindXtermKey(event.virtualKey)) return SequenceOf(*key, held);
  const std::string alt = held.alt ? std::string(1, kEscapeByte) : std::string();
  switch (event.virtualKey) {
    case vk::kTab:
      if (!held.any()) return "\t";
      if (held.shift && !held.ctrl && !held.alt) return "\x1b[Z";
      return std::string("\x1b[9;").append(std::to_string(held.parameter())).append("u");
    case vk::kReturn: return alt + "\r";
    case vk::kBackspace: return alt + "\x7f";
    case vk::kEscape: return alt + "\x1b";
    default: break;
  }
  const std::optional<char16_t> typed = TypedBy(event, held);
  if (!typed || IsSurrogate(*typed)) return {};
  // AltGr is Ctrl and Alt held together: the character it types is the key.
  const bool altGraph = held.ctrl && held.alt && *typed >= 0x20;
  std::string bytes = altGraph ? std::string() : alt;
  if (*typed == 0) {
    bytes += '\0';
  } else {
    AppendUtf8(*typed, bytes);
  }
  return bytes;
}

void KeyTranslator::Take(const KeyEvent& event) {
  const std::string bytes = TerminalBytesOf(event);
  if (bytes.empty()) return;
  for (int i = 0; i < std::max<int>(event.repeat, 1); ++i) {
    decoder_.Feed(bytes, clock_);
    // The key is whole: whatever the decoder waits for to settle it is over.
    clock_ += keys::kSequenceTimeoutMs;
  }
}

std::optional<console::Key> KeyTranslator::Next() { return decoder_.Next(clock_); }

}  // namespace windows_console
