#include "shell/key_decoder.h"

#include <array>
#include <cstddef>

#include "shell/cp437.h"

namespace keys {

namespace {

using console::Key;
namespace scan = console::scan;

constexpr unsigned char kEscape = 0x1B;
constexpr unsigned char kBell = 0x07;

// A terminal never needs this many parameter bytes for a key; anything longer
// is dropped up to its final byte rather than kept without bound.
constexpr std::size_t kLongestParameters = 32;

constexpr Key Extended(std::uint8_t scanCode) { return Key{0, scanCode}; }
constexpr Key Character(unsigned char code) { return Key{code, 0}; }

// Scan codes of the letter keys on the PC keyboard, 'a' to 'z', which Alt with
// a letter reports.
constexpr std::array<std::uint8_t, 26> kLetterScanCodes = {
    30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,  // a-m
    49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44,  // n-z
};

// Alt with 1..9 reports 120..128, Alt with 0 reports 129.
constexpr std::uint8_t kAltDigitOne = 120;
constexpr std::uint8_t kAltDigitZero = 129;

// ESC [ n ~ : the VT220 editing and function keys, with rxvt's 7 and 8 for
// Home and End and the PuTTY/rxvt 11-14 for F1-F4. The gaps (16, 22) are real.
struct NumberedKey {
  int number;
  std::uint8_t scanCode;
};
constexpr std::array<NumberedKey, 20> kNumberedKeys = {{
    {1, scan::Home},    {2, scan::Insert},   {3, scan::Delete},  {4, scan::End},
    {5, scan::PageUp},  {6, scan::PageDown}, {7, scan::Home},    {8, scan::End},
    {11, scan::F1},     {12, scan::F1 + 1},  {13, scan::F1 + 2}, {14, scan::F1 + 3},
    {15, scan::F1 + 4}, {17, scan::F1 + 5},  {18, scan::F1 + 6}, {19, scan::F1 + 7},
    {20, scan::F1 + 8}, {21, scan::F10},     {23, scan::F11},    {24, scan::F12},
}};

// Final bytes that name a key by themselves, after ESC [ (with or without
// modifier parameters) or after ESC O.
struct FinalKey {
  unsigned char final;
  Key key;
};
constexpr std::array<FinalKey, 10> kCursorFinals = {{
    {'A', Extended(scan::Up)},
    {'B', Extended(scan::Down)},
    {'C', Extended(scan::Right)},
    {'D', Extended(scan::Left)},
    {'H', Extended(scan::Home)},
    {'F', Extended(scan::End)},
    // rxvt: Shift with an arrow as ESC [ a..d, Ctrl with an arrow as ESC O a..d.
    {'a', Extended(scan::Up)},
    {'b', Extended(scan::Down)},
    {'c', Extended(scan::Right)},
    {'d', Extended(scan::Left)},
}};

constexpr std::array<FinalKey, 4> kFunctionFinals = {{
    {'P', Extended(scan::F1)},
    {'Q', Extended(scan::F1 + 1)},
    {'R', Extended(scan::F1 + 2)},
    {'S', Extended(scan::F1 + 3)},
}};

// The numeric keypad in application mode sends ESC O with these finals.
constexpr std::array<FinalKey, 18> kKeypadFinals = {{
    {'M', Character('\r')},
    {'X', Character('=')},
    {'j', Character('*')},
    {'k', Character('+')},
    {'l', Character(',')},
    {'m', Character('-')},
    {'n', Character('.')},
    {'o', Character('/')},
    {'p', Character('0')},
    {'q', Character('1')},
    {'r', Character('2')},
    {'s', Character('3')},
    {'t', Character('4')},
    {'u', Character('5')},
    {'v', Character('6')},
    {'w', Character('7')},
    {'x', Character('8')},
    {'y', Character('9')},
}};

template <std::size_t N>
std::optional<Key> FindFinal(const std::array<FinalKey, N>& table, unsigned char final) {
  for (const FinalKey& entry : table) {
    if (entry.final == final) return entry.key;
  }
  return std::nullopt;
}

bool IsParameterByte(unsigned char byte) { return byte >= 0x20 && byte <= 0x3F; }
bool IsFinalByte(unsigned char byte) { return byte >= 0x40 && byte <= 0x7E; }
bool IsDigit(unsigned char byte) { return byte >= '0' && byte <= '9'; }
bool IsContinuationByte(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// The first parameter of a control sequence, when the parameters are plain
// numbers: "1;5" gives 1, "" gives 0, "?1;2" (a private reply) gives nothing.
std::optional<int> FirstNumber(std::string_view parameters) {
  int number = 0;
  for (unsigned char byte : parameters) {
    if (byte == ';') break;
    if (!IsDigit(byte) || number > 9999) return std::nullopt;
    number = number * 10 + (byte - '0');
  }
  for (unsigned char byte : parameters) {
    if (!IsDigit(byte) && byte != ';') return std::nullopt;
  }
  return number;
}

bool AllDigits(std::string_view text) {
  if (text.empty()) return false;
  for (unsigned char byte : text) {
    if (!IsDigit(byte)) return false;
  }
  return true;
}

std::optional<Key> KeyOfNumber(int number) {
  for (const auto& entry : kNumberedKeys) {
    if (entry.number == number) return Extended(entry.scanCode);
  }
  return std::nullopt;
}

// Alt with a letter or digit; Alt with anything else has no key of its own.
std::optional<Key> AltKey(unsigned char byte) {
  if (byte >= 'a' && byte <= 'z') return Extended(kLetterScanCodes[byte - 'a']);
  if (byte >= 'A' && byte <= 'Z') return Extended(kLetterScanCodes[byte - 'A']);
  if (byte == '0') return Extended(kAltDigitZero);
  if (byte >= '1' && byte <= '9')
    return Extended(static_cast<std::uint8_t>(kAltDigitOne + byte - '1'));
  return std::nullopt;
}

// How many bytes a UTF-8 character with this first byte has, or 0 when the
// byte cannot start one (a stray continuation byte, an overlong C0/C1 lead,
// or a lead beyond U+10FFFF).
std::size_t Utf8Length(unsigned char lead) {
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

// Whether `byte` may follow `lead` as the second byte: this rules out overlong
// forms, the UTF-16 surrogates and code points beyond U+10FFFF.
bool FitsAsSecondByte(unsigned char lead, unsigned char byte) {
  switch (lead) {
    case 0xE0: return byte >= 0xA0 && byte <= 0xBF;
    case 0xED: return byte >= 0x80 && byte <= 0x9F;
    case 0xF0: return byte >= 0x90 && byte <= 0xBF;
    case 0xF4: return byte >= 0x80 && byte <= 0x8F;
    default: return IsContinuationByte(byte);
  }
}

char32_t DecodeUtf8(std::string_view bytes) {
  const auto lead = static_cast<unsigned char>(bytes[0]);
  char32_t character = lead & (0x7F >> bytes.size());
  for (std::size_t i = 1; i < bytes.size(); ++i) {
    character = (character << 6) | (static_cast<unsigned char>(bytes[i]) & 0x3F);
  }
  return character;
}

}  // namespace

void KeyDecoder::Feed(std::string_view bytes, std::int64_t nowMs) {
  if (bytes.empty()) return;
  // What was waiting ran out of time before these bytes came: it stands alone.
  SettleIfDue(nowMs);
  lastArrival_ = nowMs;
  for (char byte : bytes) Step(static_cast<unsigned char>(byte));
}

std::optional<console::Key> KeyDecoder::Next(std::int64_t nowMs) {
  SettleIfDue(nowMs);
  if (ready_.empty()) return std::nullopt;
  const Key key = ready_.front();
  ready_.pop_front();
  return key;
}

std::optional<std::int64_t> KeyDecoder::Deadline() const {
  if (state_ == State::Ground) return std::nullopt;
  return lastArrival_ + kEscapeTimeoutMs;
}

void KeyDecoder::SettleIfDue(std::int64_t nowMs) {
  if (auto deadline = Deadline(); deadline && nowMs >= *deadline) Settle();
}

// Nothing more came in time. A lone ESC is the Escape key; ESC O alone is what
// Alt-Shift-O sends; any other unfinished sequence or character is dropped.
void KeyDecoder::Settle() {
  if (state_ == State::Escape) Emit(Character(kEscape));
  if (state_ == State::SingleShift && pending_.empty()) Emit(*AltKey('O'));
  state_ = State::Ground;
  pending_.clear();
}

void KeyDecoder::Step(unsigned char byte) {
  switch (state_) {
    case State::Ground: StartKey(byte); return;

    case State::Escape:
      state_ = State::Ground;
      if (byte == '[') {
        state_ = State::ControlSequence;
      } else if (byte == 'O') {
        state_ = State::SingleShift;
      } else if (byte == ']' || byte == '^' || byte == '_') {
        // Operating system command, privacy message, application program
        // command: strings a terminal may send in reply, never keys.
        state_ = State::String;
      } else if (byte == kEscape) {
        // ESC ESC: the first is the Escape key, the second starts afresh.
        Emit(Character(kEscape));
        state_ = State::Escape;
      } else if (auto key = AltKey(byte)) {
        Emit(*key);
      }
      return;

    case State::ControlSequence:
      if (byte == '[' && pending_.empty()) {
        state_ = State::LinuxFunctionKey;
      } else if (byte == '$' && AllDigits(pending_)) {
        // rxvt ends Shift with an editing key in '$' where others use '~'.
        EndOfControlSequence(byte);
      } else if (IsParameterByte(byte)) {
        KeepParameter(byte);
      } else if (IsFinalByte(byte)) {
        EndOfControlSequence(byte);
      } else {
        // A control byte or a non-ASCII byte cannot be part of the sequence:
        // what came so far is dropped and the byte is a key of its own.
        state_ = State::Ground;
        pending_.clear();
        Step(byte);
      }
      return;

    case State::LinuxFunctionKey:
      state_ = State::Ground;
      if (byte >= 'A' && byte <= 'E') {
        Emit(Extended(static_cast<std::uint8_t>(scan::F1 + (byte - 'A'))));
      } else if (byte < 0x20 || byte > 0x7E) {
        Step(byte);
      }
      return;

    case State::SingleShift:
      if (IsParameterByte(byte)) {
        KeepParameter(byte);
      } else if (IsFinalByte(byte)) {
        EndOfSingleShift(byte);
      } else {
        // ESC O and then something that is no part of a sequence: that was Alt-Shift-O.
        if (pending_.empty()) Emit(*AltKey('O'));
        state_ = State::Ground;
        pending_.clear();
        Step(byte);
      }
      return;

    case State::String:
      if (byte == kBell) state_ = State::Ground;
      if (byte == kEscape) state_ = State::StringEscape;
      return;

    case State::StringEscape:
      // ESC \ ends the string; ESC with anything else ended it and began anew.
      state_ = State::Escape;
      if (byte == '\\') {
        state_ = State::Ground;
      } else {
        Step(byte);
      }
      return;

    case State::Overlong:
      if (IsParameterByte(byte)) return;
      state_ = State::Ground;
      if (!IsFinalByte(byte)) Step(byte);
      return;

    case State::Utf8: ContinueUtf8(byte); return;
  }
}

void KeyDecoder::StartKey(unsigned char byte) {
  if (byte == kEscape) {
    state_ = State::Escape;
  } else if (byte == 0x7F || byte == 0x08) {
    Emit(Character(8));  // terminals disagree on which one Backspace sends
  } else if (byte == '\r' || byte == '\n') {
    Emit(Character('\r'));
  } else if (byte == 0x00) {
    // Ctrl-Space sends NUL, which the console would take for an extended key.
  } else if (byte < 0x80) {
    Emit(Character(byte));
  } else if (Utf8Length(byte) != 0) {
    pending_.assign(1, static_cast<char>(byte));
    state_ = State::Utf8;
  }
}

void KeyDecoder::KeepParameter(unsigned char byte) {
  if (pending_.size() >= kLongestParameters) {
    state_ = State::Overlong;
    pending_.clear();
    return;
  }
  pending_.push_back(static_cast<char>(byte));
}

void KeyDecoder::EndOfControlSequence(unsigned char final) {
  const std::optional<int> number = FirstNumber(pending_);
  state_ = State::Ground;
  pending_.clear();
  // Replies to queries (ESC [ ? ...) and sequences with intermediate bytes are
  // no keys; neither are numbers that name none.
  if (!number) return;
  // '~' for VT220 and xterm; rxvt marks Shift with '$', Ctrl with '^' and
  // Ctrl-Shift with '@'.
  if (final == '~' || final == '^' || final == '@' || final == '$') {
    if (auto key = KeyOfNumber(*number)) Emit(*key);
    return;
  }
  if (final == 'Z') {
    Emit(Extended(scan::ShiftTab));
    return;
  }
  if (auto key = FindFinal(kCursorFinals, final)) {
    Emit(*key);
    return;
  }
  // xterm sends F1-F4 with a modifier as ESC [ 1 ; m P..S. A first number
  // other than 1 is a cursor position report (ESC [ row ; column R), not F3.
  if (*number <= 1) {
    if (auto key = FindFinal(kFunctionFinals, final)) Emit(*key);
  }
}

void KeyDecoder::EndOfSingleShift(unsigned char final) {
  state_ = State::Ground;
  pending_.clear();
  // Modifier digits (ESC O 5 P, from older xterms) are ignored like any modifier.
  if (auto key = FindFinal(kFunctionFinals, final)) {
    Emit(*key);
  } else if (auto cursor = FindFinal(kCursorFinals, final)) {
    Emit(*cursor);
  } else if (auto keypad = FindFinal(kKeypadFinals, final)) {
    Emit(*keypad);
  }
}

void KeyDecoder::ContinueUtf8(unsigned char byte) {
  const auto lead = static_cast<unsigned char>(pending_[0]);
  const bool fits = pending_.size() == 1 ? FitsAsSecondByte(lead, byte) : IsContinuationByte(byte);
  if (!fits) {
    // The character broke off: drop it, and let the byte start what comes next.
    state_ = State::Ground;
    pending_.clear();
    Step(byte);
    return;
  }
  pending_.push_back(static_cast<char>(byte));
  if (pending_.size() < Utf8Length(lead)) return;
  const std::optional<std::uint8_t> code = cp437::FromUnicode(DecodeUtf8(pending_));
  state_ = State::Ground;
  pending_.clear();
  // Characters code page 437 lacks are not typed at all.
  if (code && *code != 0) Emit(Character(*code));
}

}  // namespace keys
