#include "encoding/key_decoder.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstddef>

#include "encoding/cp437.h"
#include "encoding/utf8.h"

namespace keys {

namespace {

using console::Key;
namespace scan = console::scan;

constexpr unsigned char kEscape = 0x1B;
constexpr unsigned char kBell = 0x07;

// A sequence or string that a terminal sends unasked may be long (a reply
// with the clipboard's contents, OSC 52, or with a capability's, XTGETTCAP),
// and is dropped whole once it ends, whatever its length. Only its first
// bytes are kept meanwhile, in case it breaks off and was typed after all;
// one that runs on past them and then breaks off is dropped too: it was no
// typing, as no one types thousands of keys each within 100 ms of the last.
constexpr std::size_t kKeptPending = 4096;

constexpr Key Extended(std::uint8_t scanCode) { return Key{0, scanCode}; }
constexpr Key Character(unsigned char code) { return Key{code, 0}; }

// Which of Shift, Ctrl and Alt were held with a key.
struct Modifiers {
  bool shift = false;
  bool ctrl = false;
  bool alt = false;
};

constexpr Modifiers operator|(Modifiers a, Modifiers b) {
  return Modifiers{a.shift || b.shift, a.ctrl || b.ctrl, a.alt || b.alt};
}

constexpr Modifiers kShift{true, false, false};
constexpr Modifiers kCtrl{false, true, false};
constexpr Modifiers kAlt{false, false, true};

// The scan codes the PC keyboard gives for one key, alone and with each
// modifier. With more than one held, Alt counts before Ctrl and Ctrl before
// Shift, as on the PC keyboard itself: Ctrl-Shift-F10 is Ctrl-F10. So a
// modified function key never passes for the key alone.
struct ScanCodes {
  std::uint8_t plain, shift, ctrl, alt;
};

constexpr Key Choose(const ScanCodes& codes, Modifiers held) {
  if (held.alt) return Extended(codes.alt);
  if (held.ctrl) return Extended(codes.ctrl);
  if (held.shift) return Extended(codes.shift);
  return Extended(codes.plain);
}

// F1-F10 are 59-68, with Shift 84-93, with Ctrl 94-103, with Alt 104-113;
// F11 and F12 are 133 and 134, with Shift 135 and 136, Ctrl 137 and 138, Alt
// 139 and 140.
constexpr ScanCodes FunctionKey(int n) {
  if (n == 11) return {scan::F11, 135, 137, 139};
  if (n == 12) return {scan::F12, 136, 138, 140};
  const auto offset = static_cast<std::uint8_t>(n - 1);
  return {static_cast<std::uint8_t>(scan::F1 + offset), static_cast<std::uint8_t>(84 + offset),
          static_cast<std::uint8_t>(94 + offset), static_cast<std::uint8_t>(104 + offset)};
}

// The cursor and editing keys. The PC keyboard gives Shift with these keys as
// the keys alone, and has no code for Alt with the keypad's middle key.
constexpr ScanCodes kHome{scan::Home, scan::Home, 119, 151};
constexpr ScanCodes kUp{scan::Up, scan::Up, 141, 152};
constexpr ScanCodes kPageUp{scan::PageUp, scan::PageUp, 132, 153};
constexpr ScanCodes kLeft{scan::Left, scan::Left, 115, 155};
constexpr ScanCodes kMiddle{76, 76, 143, 76};
constexpr ScanCodes kRight{scan::Right, scan::Right, 116, 157};
constexpr ScanCodes kEnd{scan::End, scan::End, 117, 159};
constexpr ScanCodes kDown{scan::Down, scan::Down, 145, 160};
constexpr ScanCodes kPageDown{scan::PageDown, scan::PageDown, 118, 161};
constexpr ScanCodes kInsert{scan::Insert, scan::Insert, 146, 162};
constexpr ScanCodes kDelete{scan::Delete, scan::Delete, 147, 163};
// Shift-Tab; with Ctrl or Alt as well, Ctrl-Tab and Alt-Tab.
constexpr ScanCodes kBackTab{scan::ShiftTab, scan::ShiftTab, 148, 165};

// The PC keyboard's codes for Ctrl with Tab, Alt with Tab, Enter, Backspace
// and Escape, and for Ctrl-2 (which terminals send as NUL).
constexpr std::uint8_t kCtrlTab = 148;
constexpr std::uint8_t kAltTab = 165;
constexpr std::uint8_t kAltEnter = 28;
constexpr std::uint8_t kAltBackspace = 14;
constexpr std::uint8_t kAltEscape = 1;
constexpr std::uint8_t kCtrlTwo = 3;

// ESC [ n ~ : the VT220 editing and function keys (xterm's ctlseqs, "VT220-Style
// Function Keys"), with rxvt's 7 and 8 for Home and End and the PuTTY/rxvt
// 11-14 for F1-F4 (rxvt-unicode's rxvt(7), "Key Codes"). The gaps (16, 22, 27,
// 30) are real. 25-34 are F13-F20, which is also how the Linux console
// (console_codes(4), and its keymap's F13-F20 on Shift) and rxvt send
// Shift-F3 to Shift-F10, so they count as those; 28 and 29 are also the
// VT220's Help and Do.
struct NumberedKey {
  int number;
  ScanCodes codes;
  bool shifted = false;
};
constexpr std::array<NumberedKey, 28> kNumberedKeys = {{
    {1, kHome},
    {2, kInsert},
    {3, kDelete},
    {4, kEnd},
    {5, kPageUp},
    {6, kPageDown},
    {7, kHome},
    {8, kEnd},
    {11, FunctionKey(1)},
    {12, FunctionKey(2)},
    {13, FunctionKey(3)},
    {14, FunctionKey(4)},
    {15, FunctionKey(5)},
    {17, FunctionKey(6)},
    {18, FunctionKey(7)},
    {19, FunctionKey(8)},
    {20, FunctionKey(9)},
    {21, FunctionKey(10)},
    {23, FunctionKey(11)},
    {24, FunctionKey(12)},
    {25, FunctionKey(3), true},
    {26, FunctionKey(4), true},
    {28, FunctionKey(5), true},
    {29, FunctionKey(6), true},
    {31, FunctionKey(7), true},
    {32, FunctionKey(8), true},
    {33, FunctionKey(9), true},
    {34, FunctionKey(10), true},
}};

// Final bytes that name a key by themselves, after ESC [ or ESC O, with or
// without a modifier parameter.
struct FinalKey {
  unsigned char final;
  ScanCodes codes;
};
constexpr std::array<FinalKey, 12> kLetterFinals = {{
    {'A', kUp},
    {'B', kDown},
    {'C', kRight},
    {'D', kLeft},
    {'H', kHome},
    {'F', kEnd},
    // The keypad's middle key: E from xterm (ctlseqs, "PC-Style Function Keys"),
    // G from the Linux console and PuTTY.
    {'E', kMiddle},
    {'G', kMiddle},
    {'P', FunctionKey(1)},
    {'Q', FunctionKey(2)},
    {'R', FunctionKey(3)},
    {'S', FunctionKey(4)},
}};

// rxvt: Shift with an arrow as ESC [ a..d, Ctrl with an arrow as ESC O a..d
// (rxvt-unicode's rxvt(7), "Key Codes").
constexpr std::array<FinalKey, 4> kRxvtArrows = {{
    {'a', kUp},
    {'b', kDown},
    {'c', kRight},
    {'d', kLeft},
}};

// The numeric keypad in application mode sends ESC O with these finals
// (xterm's ctlseqs, "VT100 Mode", the application keypad). The
// keys type their characters, modifiers or not.
struct KeypadKey {
  unsigned char final;
  unsigned char character;
};
constexpr std::array<KeypadKey, 18> kKeypadFinals = {{
    {'M', '\r'},
    {'X', '='},
    {'j', '*'},
    {'k', '+'},
    {'l', ','},
    {'m', '-'},
    {'n', '.'},
    {'o', '/'},
    {'p', '0'},
    {'q', '1'},
    {'r', '2'},
    {'s', '3'},
    {'t', '4'},
    {'u', '5'},
    {'v', '6'},
    {'w', '7'},
    {'x', '8'},
    {'y', '9'},
}};

template <typename Entry, std::size_t N>
const Entry* FindFinal(const std::array<Entry, N>& table, unsigned char final) {
  for (const Entry& entry : table) {
    if (entry.final == final) return &entry;
  }
  return nullptr;
}

// Scan codes of the letter keys on the PC keyboard, 'a' to 'z', which Alt with
// a letter reports.
constexpr std::array<std::uint8_t, 26> kLetterScanCodes = {
    30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,  // a-m
    49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44,  // n-z
};

// Alt with 1..9 reports 120..128, Alt with 0 reports 129.
constexpr std::uint8_t kAltDigitOne = 120;
constexpr std::uint8_t kAltDigitZero = 129;

// Alt with the other keys of the US keyboard: the key's scan code, or for the
// top row's - and = the codes 130 and 131. Shifted or not, the key is the same.
struct AltPunctuation {
  unsigned char character;
  std::uint8_t scanCode;
};
constexpr std::array<AltPunctuation, 32> kAltPunctuation = {{
    {'-', 130}, {'_', 130}, {'=', 131}, {'+', 131}, {'[', 26},  {'{', 26},  {']', 27},  {'}', 27},
    {';', 39},  {':', 39},  {'\'', 40}, {'"', 40},  {'`', 41},  {'~', 41},  {'\\', 43}, {'|', 43},
    {',', 51},  {'<', 51},  {'.', 52},  {'>', 52},  {'/', 53},  {'?', 53},  {'!', 120}, {'@', 121},
    {'#', 122}, {'$', 123}, {'%', 124}, {'^', 125}, {'&', 126}, {'*', 127}, {'(', 128}, {')', 129},
}};

// A control sequence's bytes as ECMA-48 (5.4) sets them out: parameter bytes
// 03/00 to 03/15, intermediate bytes 02/00 to 02/15, both kept here as one
// run, and a final byte 04/00 to 07/14.
bool IsParameterByte(unsigned char byte) { return byte >= 0x20 && byte <= 0x3F; }
bool IsFinalByte(unsigned char byte) { return byte >= 0x40 && byte <= 0x7E; }
bool IsDigit(unsigned char byte) { return byte >= '0' && byte <= '9'; }

bool AllDigits(std::string_view text) {
  if (text.empty()) return false;
  for (unsigned char byte : text) {
    if (!IsDigit(byte)) return false;
  }
  return true;
}

// The parameters of a control sequence, when they are plain numbers separated
// by ';' (an empty one counts as 0): "1;5" gives 1 and 5, "" gives none.
// Private replies ("?1;2"), sub-parameters ("1:2"), intermediate bytes and
// more than three numbers give nothing: no key is sent so.
struct Parameters {
  std::array<int, 3> values{};
  std::size_t count = 0;
  int operator[](std::size_t i) const { return values[i]; }
};

std::optional<Parameters> NumbersOf(std::string_view text) {
  Parameters numbers;
  if (text.empty()) return numbers;
  numbers.count = 1;
  for (unsigned char byte : text) {
    if (byte == ';') {
      if (numbers.count == numbers.values.size()) return std::nullopt;
      ++numbers.count;
      continue;
    }
    int& number = numbers.values[numbers.count - 1];
    if (!IsDigit(byte) || number > 9999) return std::nullopt;
    number = number * 10 + (byte - '0');
  }
  return numbers;
}

// xterm's modifier parameter (ctlseqs, "PC-Style Function Keys"): 1, plus 1
// for Shift, 2 for Alt, 4 for Ctrl and 8 for Meta; kitty's keyboard protocol
// ("Modifiers") adds 16 and 32 for Hyper and Meta, 64 and 128 for Caps Lock
// and Num Lock. Meta, Super and Hyper count as Alt, so that no key held with
// them passes for the key alone; the locks are left out. 0 is an empty
// parameter, the key alone.
std::optional<Modifiers> ModifiersOf(int parameter) {
  if (parameter == 0) return Modifiers{};
  if (parameter < 1 || parameter > 256) return std::nullopt;
  const int bits = parameter - 1;
  return Modifiers{(bits & 1) != 0, (bits & 4) != 0, (bits & (2 | 8 | 16 | 32)) != 0};
}

// The modifiers of a key named by a final letter: none (ESC [ A), the modifier
// alone (ESC [ 5 A, ESC O 5 P from older xterms) or after a 1 (ESC [ 1 ; 5 A).
// "1;1" is no key: a terminal sends the key alone without it, and it is what a
// cursor position report at row 1, column 1 looks like.
std::optional<Modifiers> LetterKeyModifiers(const Parameters& numbers) {
  if (numbers.count == 0) return Modifiers{};
  if (numbers.count == 1) return ModifiersOf(numbers[0]);
  if (numbers.count == 2 && numbers[0] == 1 && numbers[1] >= 2) return ModifiersOf(numbers[1]);
  return std::nullopt;
}

// Alt with a key of the US keyboard. Terminals send it as ESC and the key's
// character; Ctrl-Alt with a letter comes as ESC and the control character,
// which the PC keyboard reports as Alt with the letter.
std::optional<Key> PlainAltKey(unsigned char byte) {
  switch (byte) {
    case '\r':
    case '\n': return Extended(kAltEnter);
    case 0x7F:
    case 0x08: return Extended(kAltBackspace);
    case '\t': return Extended(kAltTab);
    case ' ': return Character(' ');  // the PC keyboard gives Alt-Space as a space
    case 0x1C: return PlainAltKey('\\');
    case 0x1D: return PlainAltKey(']');
    case 0x1E: return PlainAltKey('^');
    case 0x1F: return PlainAltKey('_');
    default: break;
  }
  if (byte >= 'a' && byte <= 'z') return Extended(kLetterScanCodes[byte - 'a']);
  if (byte >= 'A' && byte <= 'Z') return Extended(kLetterScanCodes[byte - 'A']);
  if (byte >= 1 && byte <= 26) return Extended(kLetterScanCodes[byte - 1]);
  if (byte == '0') return Extended(kAltDigitZero);
  if (byte >= '1' && byte <= '9')
    return Extended(static_cast<std::uint8_t>(kAltDigitOne + byte - '1'));
  for (const AltPunctuation& entry : kAltPunctuation) {
    if (entry.character == byte) return Extended(entry.scanCode);
  }
  return std::nullopt;
}

// The character a byte types on its own, as StartKey reads it.
unsigned char CharacterAlone(unsigned char byte) {
  if (byte == 0x7F) return 8;
  if (byte == '\n') return '\r';
  return byte;
}

// Alt with a key, as ESC and the byte within the Alt window give it; it
// carries the byte's character, which a typed line takes after an Escape.
std::optional<Key> AltKey(unsigned char byte) {
  std::optional<Key> key = PlainAltKey(byte);
  if (key) key->afterEscape = CharacterAlone(byte);
  return key;
}

// A key given as its character and modifiers: xterm's modifyOtherKeys form
// (ESC [ 27 ; m ; c ~) and the CSI u form of xterm and kitty (ESC [ c ; m u).
std::optional<Key> OtherKey(int code, Modifiers held) {
  switch (code) {
    case '\t':
      if (held.alt) return Extended(kAltTab);
      if (held.ctrl) return Extended(kCtrlTab);
      if (held.shift) return Extended(scan::ShiftTab);
      return Character('\t');
    case '\r': return held.alt ? Extended(kAltEnter) : Character('\r');
    case kEscape: return held.alt ? Extended(kAltEscape) : Character(kEscape);
    case 0x7F:
    case 0x08: return held.alt ? Extended(kAltBackspace) : Character(8);
    default: break;
  }
  if (code < 0x20 || code == 0x7F) return std::nullopt;
  // Alt named as such, not a fast Escape: it carries no character to type.
  if (held.alt) return code < 0x80 ? PlainAltKey(static_cast<unsigned char>(code)) : std::nullopt;
  if (held.ctrl) {
    // Ctrl with a letter or with @ [ \ ] ^ _ is a control character, Ctrl-@
    // the PC keyboard's Ctrl-2; Ctrl has nothing to give with other keys.
    if (code >= 'a' && code <= 'z') return Character(static_cast<unsigned char>(code - 'a' + 1));
    if (code == '@') return Extended(kCtrlTwo);
    if (code >= 'A' && code <= '_') return Character(static_cast<unsigned char>(code - '@'));
    return std::nullopt;
  }
  if (held.shift && code >= 'a' && code <= 'z') code -= 'a' - 'A';
  if (code < 0x80) return Character(static_cast<unsigned char>(code));
  const std::optional<std::uint8_t> character = cp437::FromUnicode(static_cast<char32_t>(code));
  if (character && *character != 0) return Character(*character);
  return std::nullopt;
}

// ESC [ n ~ and rxvt's ESC [ n ^, $ and @ (which mark Ctrl, Shift and both:
// rxvt-unicode's rxvt(7), "Key Codes"), with xterm's modifier parameter after
// the number (xterm's ctlseqs, "PC-Style Function Keys"), and xterm's
// modifyOtherKeys form ESC [ 27 ; m ; c ~ of a key given by its character.
std::optional<Key> NumberedKeyOf(unsigned char final, const Parameters& numbers, Modifiers prefix) {
  if (final == '~' && numbers.count == 3 && numbers[0] == 27) {
    const std::optional<Modifiers> held = ModifiersOf(numbers[1]);
    return held ? OtherKey(numbers[2], *held | prefix) : std::nullopt;
  }
  if (numbers.count == 0 || numbers.count > 2) return std::nullopt;
  const std::optional<Modifiers> held = numbers.count == 2 ? ModifiersOf(numbers[1]) : Modifiers{};
  if (!held) return std::nullopt;
  Modifiers marked;
  if (final == '^') marked = kCtrl;
  if (final == '$') marked = kShift;
  if (final == '@') marked = kCtrl | kShift;
  for (const NumberedKey& entry : kNumberedKeys) {
    if (entry.number != numbers[0]) continue;
    const Modifiers shifted = entry.shifted ? kShift : Modifiers{};
    return Choose(entry.codes, *held | marked | shifted | prefix);
  }
  return std::nullopt;
}

// ESC [ c ; m u: a key given by its character, as xterm's formatOtherKeys and
// kitty's keyboard protocol ("CSI u") send it.
std::optional<Key> CharacterKeyOf(const Parameters& numbers, Modifiers prefix) {
  if (numbers.count == 0 || numbers.count > 2) return std::nullopt;
  const std::optional<Modifiers> held = numbers.count == 2 ? ModifiersOf(numbers[1]) : Modifiers{};
  return held ? OtherKey(numbers[0], *held | prefix) : std::nullopt;
}

// A key named by its final letter: the cursor keys, F1 to F4 and Shift-Tab
// (ECMA-48's CBT, ESC [ Z), with xterm's modifiers, and rxvt's Shift with an
// arrow (ESC [ a to d).
std::optional<Key> LetterKeyOf(unsigned char final, const Parameters& numbers, Modifiers prefix) {
  if (const FinalKey* rxvt = FindFinal(kRxvtArrows, final)) {
    if (numbers.count != 0) return std::nullopt;
    return Choose(rxvt->codes, kShift | prefix);
  }
  const std::optional<Modifiers> held = LetterKeyModifiers(numbers);
  if (!held) return std::nullopt;
  if (final == 'Z') return Choose(kBackTab, *held | prefix);
  // A modified F3 (ESC [ 1 ; m R) cannot be told from a cursor position report
  // at row 1; the program never asks for one.
  if (const FinalKey* letter = FindFinal(kLetterFinals, final)) {
    return Choose(letter->codes, *held | prefix);
  }
  return std::nullopt;
}

// The key a whole control sequence, ESC [ and its parameters and final byte,
// names, if any.
std::optional<Key> ControlSequenceKey(unsigned char final, const Parameters& numbers,
                                      Modifiers prefix) {
  if (final == '~' || final == '^' || final == '$' || final == '@') {
    return NumberedKeyOf(final, numbers, prefix);
  }
  if (final == 'u') return CharacterKeyOf(numbers, prefix);
  return LetterKeyOf(final, numbers, prefix);
}

}  // namespace

void KeyDecoder::Feed(std::string_view bytes, std::int64_t nowMs) {
  if (bytes.empty()) return;
  // What was waiting ran out of time before these bytes came: it stands alone.
  SettleIfDue(nowMs);
  lastArrival_ = nowMs;
  now_ = nowMs;
  for (char byte : bytes) Step(static_cast<unsigned char>(byte));
}

std::optional<console::Key> KeyDecoder::Next(std::int64_t nowMs) {
  SettleIfDue(nowMs);
  if (ready_.empty()) return std::nullopt;
  const Key key = ready_.front();
  ready_.pop_front();
  return key;
}

// In the Escape state the ESC is always the last byte that came, so one rule
// serves every state.
std::optional<std::int64_t> KeyDecoder::Deadline() const {
  if (state_ == State::Ground) return std::nullopt;
  return lastArrival_ + kSequenceTimeoutMs;
}

int KeyDecoder::WaitTimeoutMs(std::int64_t nowMs) const {
  const std::optional<std::int64_t> deadline = Deadline();
  if (!deadline) return -1;
  return static_cast<int>(std::clamp<std::int64_t>(*deadline - nowMs, 1, INT_MAX));
}

// Settling typed keys may leave a new sequence waiting whose time has run out
// as well; each round takes at least one byte.
void KeyDecoder::SettleIfDue(std::int64_t nowMs) {
  for (auto deadline = Deadline(); deadline && nowMs >= *deadline; deadline = Deadline()) {
    Settle();
  }
}

// Nothing more came in time, or a byte that no sequence holds broke it off. A
// lone ESC is the Escape key. An unfinished key sequence or string was typed:
// its introducer is a key (IntroducerTyped) and the bytes after it are typed
// again from the start. An unfinished mouse report or UTF-8 character is
// dropped.
void KeyDecoder::Settle() {
  const State state = state_;
  std::string typed = std::move(pending_);
  const bool altPrefix = altPrefix_;
  const bool late = introducerLate_;
  const bool endsInEscape = stringEscape_;
  const bool overlong = overlong_;
  Reset();
  if (overlong) return;
  switch (state) {
    case State::Escape:
      if (altPrefix) Emit(Character(kEscape));
      Emit(Character(kEscape));
      return;
    case State::ControlSequence:
    case State::LinuxFunctionKey:
    case State::SingleShift:
    case State::String:
      IntroducerTyped(introducer_, altPrefix, late);
      if (endsInEscape) typed.pop_back();
      for (const char byte : typed) Step(static_cast<unsigned char>(byte));
      // An ESC that ended the typing is still the Escape key or an Alt
      // prefix, by the time it came.
      if (endsInEscape) {
        Step(kEscape);
        if (state_ == State::Escape) escapeAt_ = stringEscapeAt_;
      }
      return;
    default: return;
  }
}

void KeyDecoder::Reset() {
  state_ = State::Ground;
  pending_.clear();
  altPrefix_ = false;
  introducerLate_ = false;
  stringEscape_ = false;
  overlong_ = false;
}

// ESC and an introducer that no sequence followed: the Escape key and then the
// typed character when that came too late for Alt, or else Alt with it (ESC O
// is what Alt-Shift-O sends, ESC ] what Alt-] sends).
void KeyDecoder::IntroducerTyped(unsigned char introducer, bool altPrefix, bool late) {
  if (altPrefix) Emit(Character(kEscape));
  if (late) {
    Emit(Character(kEscape));
    Emit(Character(introducer));
  } else if (auto key = AltKey(introducer)) {
    Emit(*key);
  }
}

void KeyDecoder::Step(unsigned char byte) {
  switch (state_) {
    case State::Ground: StartKey(byte); return;

    case State::Escape: AfterEscape(byte); return;

    case State::ControlSequence: InControlSequence(byte); return;

    case State::LinuxFunctionKey:
      if (byte >= 'A' && byte <= 'E') {
        const Modifiers held = altPrefix_ ? kAlt : Modifiers{};
        Reset();
        Emit(Choose(FunctionKey(1 + (byte - 'A')), held));
      } else if (IsFinalByte(byte)) {
        Reset();  // a whole sequence, but no key
      } else {
        Settle();
        Step(byte);
      }
      return;

    case State::SingleShift: InSingleShift(byte); return;

    case State::MouseReport:
      // The report's bytes may come split, as any sequence's may; a byte that
      // comes too late has found the report settled, and is a key of its own.
      if (--mouseBytesLeft_ <= 0) Reset();
      return;

    case State::String: InString(byte); return;

    case State::Utf8: ContinueUtf8(byte); return;
  }
}

void KeyDecoder::AfterEscape(unsigned char byte) {
  const bool soon = now_ - escapeAt_ < kAltKeyWindowMs;
  if (byte == '[' || byte == 'O') {
    state_ = byte == '[' ? State::ControlSequence : State::SingleShift;
    introducer_ = byte;
    introducerLate_ = !soon;
    return;
  }
  if (byte == kEscape) {
    // An ESC that held back for this one as a possible Alt prefix was the
    // Escape key after all; so is the one before this, unless this came soon
    // enough to be a key sequence it is Alt for.
    if (altPrefix_) Emit(Character(kEscape));
    altPrefix_ = soon;
    if (!soon) Emit(Character(kEscape));
    escapeAt_ = now_;
    return;
  }
  if (altPrefix_) Emit(Character(kEscape));
  Reset();
  if (byte == ']' || byte == '^' || byte == '_' || byte == 'P') {
    // Operating system command, privacy message, application program command,
    // device control string: what a terminal may send in reply, or Alt with
    // the key, or the Escape key and then the key, which only the string's end
    // in time tells apart. An ESC that came alone waits for its introducer as
    // long as any byte of a sequence may.
    state_ = State::String;
    introducer_ = byte;
    introducerLate_ = !soon;
  } else if (const std::optional<Key> key = soon ? AltKey(byte) : std::nullopt) {
    Emit(*key);
  } else {
    // Too late to go with the ESC, or a byte Alt has no code with (NUL, a
    // character beyond ASCII): the Escape key, then a key of its own.
    Emit(Character(kEscape));
    StartKey(byte);
  }
}

void KeyDecoder::StartKey(unsigned char byte) {
  if (byte == kEscape) {
    state_ = State::Escape;
    escapeAt_ = now_;
  } else if (byte == 0x7F || byte == 0x08) {
    Emit(Character(8));  // terminals disagree on which one Backspace sends
  } else if (byte == '\r' || byte == '\n') {
    Emit(Character('\r'));
  } else if (byte == 0x00) {
    // Ctrl-Space, Ctrl-@ and Ctrl-2 send NUL, which as a character the console
    // would take for the start of an extended key.
    Emit(Extended(kCtrlTwo));
  } else if (byte < 0x80) {
    Emit(Character(byte));
  } else if (utf8::LengthFromLead(byte) > 1) {
    pending_.assign(1, static_cast<char>(byte));
    state_ = State::Utf8;
  }
}

void KeyDecoder::InControlSequence(unsigned char byte) {
  if (byte == '[' && pending_.empty()) {
    state_ = State::LinuxFunctionKey;
    pending_.push_back('[');
  } else if (byte == '$' && AllDigits(pending_)) {
    // rxvt ends Shift with an editing key in '$' where others use '~'
    // (rxvt(7), "Key Codes").
    EndOfControlSequence(byte);
  } else if (IsParameterByte(byte)) {
    Keep(byte);
  } else if (IsFinalByte(byte)) {
    EndOfControlSequence(byte);
  } else {
    // A control byte or a non-ASCII byte cannot be part of the sequence: what
    // came so far is settled as if its time had run out, and the byte is a key
    // of its own.
    Settle();
    Step(byte);
  }
}

void KeyDecoder::InSingleShift(unsigned char byte) {
  if (IsParameterByte(byte)) {
    Keep(byte);
  } else if (IsFinalByte(byte)) {
    EndOfSingleShift(byte);
  } else {
    Settle();
    Step(byte);
  }
}

void KeyDecoder::Keep(unsigned char byte) {
  if (pending_.size() < kKeptPending) {
    pending_.push_back(static_cast<char>(byte));
  } else {
    overlong_ = true;
  }
}

// A string ends with BEL or ESC \ and holds no other control byte; it is
// dropped whole once it ends, however long. A control byte or ESC with
// anything else shows that none was sent: its bytes were typed.
void KeyDecoder::InString(unsigned char byte) {
  if (stringEscape_) {
    if (byte == '\\') {
      Reset();
      return;
    }
    Settle();
    Step(byte);
    return;
  }
  if (byte == kBell) {
    Reset();
    return;
  }
  if (byte < 0x20 && byte != kEscape) {
    Settle();
    Step(byte);
    return;
  }
  if (byte == kEscape) {
    stringEscape_ = true;
    stringEscapeAt_ = now_;
  }
  Keep(byte);
}

void KeyDecoder::EndOfControlSequence(unsigned char final) {
  const bool overlong = overlong_;
  const std::optional<Parameters> numbers = NumbersOf(pending_);
  const Modifiers prefix = altPrefix_ ? kAlt : Modifiers{};
  Reset();
  // Far more parameters than any key has: a reply, dropped whole. Replies to
  // queries (ESC [ ? ...) and sequences with intermediate bytes are no keys;
  // neither are numbers that name none.
  if (overlong || !numbers) return;
  if (final == 'M' && numbers->count == 0) {
    // An X10 mouse report (xterm's ctlseqs, "Mouse Tracking"): ESC [ M and
    // three bytes of button and position, which may be any bytes at all, sent
    // with it. The program never asks for them, but a program run before it in
    // the terminal may have.
    state_ = State::MouseReport;
    mouseBytesLeft_ = 3;
    return;
  }
  if (const std::optional<Key> key = ControlSequenceKey(final, *numbers, prefix)) Emit(*key);
}

void KeyDecoder::EndOfSingleShift(unsigned char final) {
  const bool overlong = overlong_;
  const std::optional<Parameters> numbers = NumbersOf(pending_);
  const Modifiers prefix = altPrefix_ ? kAlt : Modifiers{};
  Reset();
  if (overlong) return;
  if (!numbers) return;
  const std::optional<Modifiers> held = LetterKeyModifiers(*numbers);
  if (!held) return;
  if (const FinalKey* letter = FindFinal(kLetterFinals, final)) {
    Emit(Choose(letter->codes, *held | prefix));
  } else if (const FinalKey* rxvt = FindFinal(kRxvtArrows, final)) {
    Emit(Choose(rxvt->codes, kCtrl | prefix));
  } else if (const KeypadKey* keypad = FindFinal(kKeypadFinals, final)) {
    Emit(Character(keypad->character));
  }
}

void KeyDecoder::ContinueUtf8(unsigned char byte) {
  const auto lead = static_cast<unsigned char>(pending_[0]);
  const bool fits =
      pending_.size() == 1 ? utf8::FitsAsSecondByte(lead, byte) : utf8::IsContinuationByte(byte);
  if (!fits) {
    // The character broke off: drop it, and let the byte start what comes next.
    Reset();
    Step(byte);
    return;
  }
  pending_.push_back(static_cast<char>(byte));
  if (pending_.size() < utf8::LengthFromLead(lead)) return;
  const std::optional<std::uint8_t> code = cp437::FromUnicode(utf8::FirstCharacter(pending_)->code);
  Reset();
  // Characters code page 437 lacks are not typed at all.
  if (code && *code != 0) Emit(Character(*code));
}

}  // namespace keys
