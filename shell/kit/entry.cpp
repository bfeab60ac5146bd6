#include "shell/kit/entry.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "shell/kit/console.h"
#include "shell/kit/screen_kit.h"

namespace entry {
namespace {

constexpr int kExponentLimit = 63;
constexpr int kSignificantDigits = 11;
// The most significant digits the exact decimal expansion of a double can have.
constexpr int kExactDigits = 767;
constexpr int kMaximumDecimals = 11;
constexpr std::size_t kNumberEntryLength = 20;
constexpr std::size_t kRealRunLength = 64;
constexpr std::size_t kIntegerRunLength = 32;
constexpr std::size_t kVolumeFieldWidth = 5;

std::string entryText;

// Reads texts left to right; every Scan... returns whether it matched.
struct Scanner {
  std::string_view text;
  std::size_t at = 0;

  bool AtEnd() const { return at >= text.size(); }
  char Peek() const { return AtEnd() ? '\0' : text[at]; }
  bool Take(char c) {
    if (Peek() != c) return false;
    ++at;
    return true;
  }
  void SkipSpaces() {
    while (Take(' ')) {
    }
  }
  // A run of characters that satisfy `is`; returns it (possibly empty).
  template <typename Predicate>
  std::string_view TakeWhile(Predicate is) {
    const std::size_t start = at;
    while (!AtEnd() && is(static_cast<unsigned char>(text[at]))) ++at;
    return text.substr(start, at - start);
  }
};

bool IsDigit(unsigned char c) { return std::isdigit(c) != 0; }
bool IsHexDigit(unsigned char c) { return std::isxdigit(c) != 0; }

// Sign, then decimal digits or "$" and hexadecimal digits, in 32 bits.
ParsedInteger ScanInteger(Scanner& in) {
  const bool negative = in.Take('-');
  if (!negative) in.Take('+');
  long long magnitude = 0;
  if (in.Take('$')) {
    std::string_view digits = in.TakeWhile(IsHexDigit);
    while (digits.size() > 1 && digits.front() == '0') digits.remove_prefix(1);
    if (digits.empty() || digits.size() > 8) return {};
    // Eight hexadecimal digits fill the 32 bits, sign bit included: $FFFFFFFF is -1.
    const auto bits =
        static_cast<std::uint32_t>(std::strtoul(std::string(digits).c_str(), nullptr, 16));
    magnitude = static_cast<std::int32_t>(bits);
  } else {
    std::string_view digits = in.TakeWhile(IsDigit);
    while (digits.size() > 1 && digits.front() == '0') digits.remove_prefix(1);
    if (digits.empty() || digits.size() > 10) return {};
    magnitude = std::strtoll(std::string(digits).c_str(), nullptr, 10);
    if (magnitude >= (1LL << 31)) return {};
  }
  const long long value = negative ? -magnitude : magnitude;
  return ParsedInteger{static_cast<long>(static_cast<std::int32_t>(value)), true};
}

// The line's run of non-blank characters, reading further lines while a line
// holds nothing but blanks.
std::string ReadRun(std::size_t limit) {
  for (;;) {
    const std::string line = console::ReadTypedLine();
    const auto isBlank = [](char c) { return static_cast<unsigned char>(c) <= 32; };
    const auto start = std::find_if_not(line.begin(), line.end(), isBlank);
    if (start == line.end()) continue;
    const auto end = std::find_if(start, line.end(), isBlank);
    std::string run(start, end);
    if (run.size() > limit) run.resize(limit);
    return run;
  }
}

// Adds one to a string of decimal digits; true when it carried out of the top.
bool IncrementDigits(std::string& digits) {
  for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
    if (*it != '9') {
      ++*it;
      return false;
    }
    *it = '0';
  }
  return true;
}

}  // namespace

ParsedReal ParseReal(std::string_view text) {
  Scanner in{text};
  in.SkipSpaces();
  const bool negative = in.Take('-');
  if (!negative) in.Take('+');
  const std::string_view whole = in.TakeWhile(IsDigit);
  const bool point = in.Take('.');
  const std::string_view fraction = point ? in.TakeWhile(IsDigit) : std::string_view();
  if (whole.empty() && !point) return {};
  long exponent = 0;
  if (in.Take('E') || in.Take('e')) {
    const ParsedInteger parsed = ScanInteger(in);
    if (!parsed.isNumber || parsed.value < -kExponentLimit || parsed.value > kExponentLimit) {
      return {};
    }
    exponent = parsed.value;
  }
  if (!in.AtEnd()) return {};

  Real magnitude = 0;
  if (!whole.empty() || !fraction.empty()) {
    const std::string number = std::string(whole.empty() ? "0" : whole) + "." +
                               std::string(fraction) + "e" + std::to_string(exponent);
    magnitude = std::strtod(number.c_str(), nullptr);
  }
  if (!std::isfinite(magnitude) || magnitude > kRealMax) return {};
  if (magnitude < kRealMin) magnitude = 0;
  return ParsedReal{negative ? -magnitude : magnitude, true};
}

ParsedInteger ParseInteger(std::string_view text) {
  Scanner in{text};
  in.SkipSpaces();
  const ParsedInteger parsed = ScanInteger(in);
  if (!parsed.isNumber || !in.AtEnd()) return {};
  return parsed;
}

Real WholePart(Real value) { return std::trunc(value); }

namespace {

// A magnitude's first 11 significant digits, the digit at index i having the
// place value 10^(exponent - i).
struct SignificantDigits {
  std::string digits;
  int exponent = 0;
};

// The magnitude is printed to its exact decimal expansion (no double has more
// significant digits than kExactDigits) and cut by hand, an exact half going
// up: printed straight to 11 digits, an exact half would go to the even digit,
// and 1234567890.25 would show with one decimal as 1234567890.2.
SignificantDigits ToSignificantDigits(Real magnitude) {
  char expansion[kExactDigits + 16];
  std::snprintf(expansion, sizeof expansion, "%.*e", kExactDigits - 1, magnitude);
  SignificantDigits result{std::string(1, expansion[0]), 0};
  result.digits.append(expansion + 2, kSignificantDigits - 1);
  result.exponent = std::atoi(std::strchr(expansion, 'e') + 1);
  if (expansion[kSignificantDigits + 1] >= '5' && IncrementDigits(result.digits)) {
    // All nines went up to a power of ten: one place higher, still 11 digits.
    result.digits.insert(result.digits.begin(), '1');
    result.digits.pop_back();
    ++result.exponent;
  }
  return result;
}

}  // namespace

Real AtRealPrecision(Real value) {
  if (!std::isfinite(value) || value == 0) return value;
  const SignificantDigits cut = ToSignificantDigits(std::fabs(value));
  const std::string number =
      cut.digits + "e" + std::to_string(cut.exponent - (kSignificantDigits - 1));
  const Real magnitude = std::strtod(number.c_str(), nullptr);
  return value < 0 ? -magnitude : magnitude;
}

namespace {

// The fixed-point text with any number of decimals from 0 up: the value taken
// to 11 significant digits, then rounded on the place below the last decimal,
// a half going up in magnitude.
std::string FixedPlaces(Real value, int decimals) {
  if (!std::isfinite(value) || std::fabs(value) > kRealMax) return std::string(kOverflowText);

  const SignificantDigits significant = ToSignificantDigits(std::fabs(value));
  const int exponent = significant.exponent;
  const auto digitAt = [&](int place) {
    const int i = exponent - place;
    return (i >= 0 && i < kSignificantDigits) ? significant.digits[i] : '0';
  };

  // Every place from the highest (at least the units) down to the last decimal.
  std::string digits;
  for (int place = std::max(exponent, 0); place >= -decimals; --place) digits += digitAt(place);
  if (digitAt(-decimals - 1) >= '5' && IncrementDigits(digits)) digits.insert(digits.begin(), '1');

  std::string integerPart = digits.substr(0, digits.size() - decimals);
  integerPart.erase(0, std::min(integerPart.find_first_not_of('0'), integerPart.size() - 1));
  std::string text = value < 0 ? "-" : "";
  text += integerPart;
  if (decimals > 0) text += "." + digits.substr(digits.size() - decimals);
  return text;
}

// Whether a value shows with fixed decimals whatever the rule: 0, a value
// below the Real range (0 to the program), and one beyond it (overflow).
bool ShowsFixed(Real value) {
  const Real magnitude = std::fabs(value);
  return !std::isfinite(value) || magnitude < kRealMin || magnitude > kRealMax;
}

// The digits a fixed-point text shows from its first one that is not 0.
int SignificantDigitsShown(std::string_view text) {
  const auto first = text.find_first_of("123456789");
  if (first == std::string_view::npos) return 0;
  return static_cast<int>(std::count_if(text.begin() + static_cast<std::ptrdiff_t>(first),
                                        text.end(), [](char c) { return c >= '0' && c <= '9'; }));
}

}  // namespace

std::string FixedText(Real value, int decimals) {
  return FixedPlaces(value, std::clamp(decimals, 0, kMaximumDecimals));
}

std::string TypedText(Real value, int decimals) {
  decimals = std::max(decimals, 0);
  if (ShowsFixed(value)) return FixedText(value, decimals);
  // The place of the last digit, of the 11, that is not 0.
  const SignificantDigits significant = ToSignificantDigits(std::fabs(value));
  const auto last = significant.digits.find_last_not_of('0');
  const int lastPlace = significant.exponent - static_cast<int>(last);
  return FixedPlaces(value, std::max(decimals, -lastPlace));
}

std::string AmountText(Real value, int decimals) {
  decimals = std::max(decimals, 0);
  std::string text = FixedText(value, decimals);
  if (ShowsFixed(value) || SignificantDigitsShown(text) >= 2) return text;
  // Showing the first significant digit takes -exponent decimals; rounding
  // may carry it a place up (0.96 to 1.0), so at most two more steps are tried.
  const int exponent = ToSignificantDigits(std::fabs(value)).exponent;
  for (int places = std::max(decimals + 1, -exponent);; ++places) {
    text = FixedPlaces(value, places);
    if (SignificantDigitsShown(text) >= 2) return text;
  }
}

void WriteReal(Real value, int width, int decimals) {
  console::WriteText(FixedText(value, decimals), width);
}

std::string ReadEntry(std::size_t maximum) {
  std::string line = console::ReadTypedLine();
  if (line.size() > maximum) line.resize(maximum);
  return line;
}

void ReadNumberEntry() {
  entryText = ReadEntry(kNumberEntryLength);
  if (!entryText.empty() && entryText.front() == '.') {
    entryText.insert(entryText.begin(), '0');
    entryText.resize(std::min(entryText.size(), kNumberEntryLength));
  }
}

const std::string& EntryText() { return entryText; }

ParsedReal ReadReal() { return ParseReal(ReadRun(kRealRunLength)); }

ParsedInteger ReadInteger() { return ParseInteger(ReadRun(kIntegerRunLength)); }

void Refuse(Signal signal) {
  if (signal == Signal::kBeep) {
    screen_kit::Beep();
  } else {
    console::WriteText(screen_kit::kBell);
  }
}

namespace bound {
bool Any(Real) { return true; }
bool AboveZero(Real value) { return value > 0; }
bool ZeroOrMore(Real value) { return value >= 0; }
bool ZeroOrMoreBelowSixteen(Real value) { return value >= 0 && value < 16; }
bool WholeZeroOrMore(Real value) { return value >= 0 && value == WholePart(value); }
bool WholeFromOne(Real value) {
  return value >= 1 && value == WholePart(value) && FitsInSixteenBits(static_cast<long>(value));
}
}  // namespace bound

namespace {

// What one reading of a prompt gave: the value, the text it came from, and
// whether the reader could take it as a value at all.
struct Reading {
  Answer answer;
  bool readable = true;
};

Reading ReadWith(Reader reader) {
  Reading reading;
  Answer& answer = reading.answer;
  switch (reader) {
    case Reader::kEntryLine:
      ReadNumberEntry();
      answer.text = EntryText();
      answer.value = ParseReal(answer.text).value;
      break;
    case Reader::kEntryLineExact: {
      ReadNumberEntry();
      answer.text = EntryText();
      const ParsedReal parsed = ParseReal(answer.text);
      answer.value = parsed.value;
      // Where 0 is a value like any other, a text that is not a number (1/150,
      // 5mg, 1,5) is refused rather than taken as the 0 it would count as.
      reading.readable = answer.text.empty() || parsed.isNumber;
      break;
    }
    case Reader::kEntryLineWhole:
      ReadNumberEntry();
      answer.text = EntryText();
      answer.value = static_cast<Real>(ParseInteger(answer.text).value);
      break;
    case Reader::kDirectReal: {
      const ParsedReal parsed = ReadReal();
      answer.value = parsed.value;
      reading.readable = parsed.isNumber;
      break;
    }
    case Reader::kDirectInteger: {
      const ParsedInteger parsed = ReadInteger();
      answer.value = static_cast<Real>(parsed.value);
      reading.readable = parsed.isNumber;
      break;
    }
    case Reader::kVolumeField: {
      // One character beyond the field is read, so a longer entry is seen and
      // refused; more than that is not echoed, so it never spills onto the rows below.
      answer.text = console::ReadTypedLine(kVolumeFieldWidth + 1);
      const ParsedReal parsed = ParseReal(answer.text);
      answer.value = parsed.value;
      // Enter alone is 0, as the prompt bar says. Anything else must be a number
      // in full that fits the field, or the nurse would get a volume never typed.
      reading.readable =
          answer.text.size() <= kVolumeFieldWidth && (answer.text.empty() || parsed.isNumber);
      break;
    }
  }
  return reading;
}

}  // namespace

Answer AskValue(const ValuePrompt& prompt) {
  for (;;) {
    if (prompt.redraw == Redraw::kClearedScreen) console::ClearScreen();
    if (prompt.draw) {
      prompt.draw();
    } else {
      screen_kit::WriteAt(1, 1, prompt.text);
    }
    Reading reading = ReadWith(prompt.reader);
    // A prompt may type its value in a colour of its own; the screen goes on in
    // the colours every screen returns to.
    screen_kit::WhiteOnBlack();

    Answer& answer = reading.answer;
    if (prompt.quits && (answer.text == "q" || answer.text == "Q")) throw QuitToMainMenu{};
    if (answer.text.size() == 1 && prompt.letters.find(answer.text[0]) != std::string_view::npos) {
      answer.letter = answer.text[0];
      answer.value = 0;
      return answer;
    }
    if (reading.readable && prompt.accepts(answer.value)) return answer;
    Refuse(prompt.signal);
  }
}

Real AskValue(std::string_view text, Reader reader, Bound accepts, Signal signal) {
  return AskValue(ValuePrompt{.text = std::string(text),
                              .draw = {},
                              .reader = reader,
                              .accepts = accepts,
                              .signal = signal})
      .value;
}

namespace {

// The console's count of waits for a key when the tone for the last refused
// key press at a menu ended. While the count stays there, every key read was
// typed before that tone ended.
std::optional<unsigned long> waitsWhenToneEnded;

}  // namespace

std::uint8_t ReadChoice(std::string_view choices, Signal signal) {
  for (;;) {
    const console::KeyCode key = console::GetKey();
    const bool listed =
        key.code != 0 && choices.find(static_cast<char>(key.code)) != std::string_view::npos;
    if (listed && !key.isScanCode) return key.code;
    // The bell takes no time, but the tone does: a key held down or a paste
    // would queue one tone after another and keep the menu busy long after the
    // typing stopped. So a key press typed before the last tone ended (waiting
    // when it began, or typed while it sounded) is refused without a tone.
    if (signal == Signal::kBeep && waitsWhenToneEnded == console::KeyWaits()) continue;
    Refuse(signal);
    // The second code of an extended key is read next, with no wait between,
    // and has a tone of its own: the tone counts for the key press once both
    // have sounded.
    const bool secondCodePending = key.code == 0 && !key.isScanCode;
    if (signal == Signal::kBeep && !secondCodePending) waitsWhenToneEnded = console::KeyWaits();
  }
}

std::optional<std::uint8_t> ReadChoiceOrNone(std::string_view choices) {
  console::KeyCode key = console::GetKey();
  while (key.isScanCode) key = console::GetKey();
  const bool listed =
      key.code != 0 && choices.find(static_cast<char>(key.code)) != std::string_view::npos;
  if (listed) return key.code;
  return std::nullopt;
}

}  // namespace entry
