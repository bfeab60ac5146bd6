// Feeds the number parsers arbitrary bytes and checks them against a reading
// of the number forms of their own:
// - a Real is leading spaces, an optional sign, digits with an optional point
//   and fraction (or a point and any digits), an optional E or e and an
//   exponent in the integer form from -63 to 63, and nothing after;
// - an integer is leading spaces, an optional sign, and decimal digits below
//   2^31 or "$" and hexadecimal digits that fit 32 bits, and nothing after;
// - a text that is not a number gives 0;
// - a Real is 0 or within the Real range, has the text's sign, and is the
//   text's decimal value to the precision of a double;
// - an integer is the text's value exactly, and a decimal integer is read as
//   the same value by both parsers.
// The sanitizers catch crashes and undefined behaviour on the way.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "kit/numbers.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

bool IsDecimalDigit(char c) { return c >= '0' && c <= '9'; }

int HexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// An integer in the parser's form, read from `at` on (no spaces skipped).
struct WholeNumber {
  bool valid = false;
  long long value = 0;
};

WholeNumber ReadWholeNumber(std::string_view text, std::size_t& at) {
  bool negative = false;
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) negative = text[at++] == '-';
  WholeNumber number;
  if (at < text.size() && text[at] == '$') {
    ++at;
    // Counted up to one past 32 bits, so any longer run stays there.
    constexpr long long kBeyond = 1LL << 32;
    long long bits = 0;
    std::size_t count = 0;
    for (; at < text.size() && HexDigitValue(text[at]) >= 0; ++at, ++count) {
      bits = std::min(bits * 16 + HexDigitValue(text[at]), kBeyond);
    }
    if (count == 0 || bits >= kBeyond) return number;
    // The 32 bits are a signed integer: $FFFFFFFF is -1.
    const long long signedBits = bits >= (1LL << 31) ? bits - kBeyond : bits;
    long long value = negative ? -signedBits : signedBits;
    if (value >= (1LL << 31)) value -= kBeyond;  // -$80000000 wraps as 32 bits do
    return WholeNumber{true, value};
  }
  constexpr long long kBeyond = 1LL << 31;
  long long magnitude = 0;
  std::size_t count = 0;
  for (; at < text.size() && IsDecimalDigit(text[at]); ++at, ++count) {
    magnitude = std::min(magnitude * 10 + (text[at] - '0'), kBeyond);
  }
  if (count == 0 || magnitude >= kBeyond) return number;
  return WholeNumber{true, negative ? -magnitude : magnitude};
}

std::size_t SkipSpaces(std::string_view text) {
  std::size_t at = 0;
  while (at < text.size() && text[at] == ' ') ++at;
  return at;
}

// An integer text in full, or nothing.
WholeNumber ReadWholeText(std::string_view text) {
  std::size_t at = SkipSpaces(text);
  const WholeNumber number = ReadWholeNumber(text, at);
  if (!number.valid || at != text.size()) return {};
  return number;
}

// A Real text in full: its sign, its digits without the point, how many of
// them follow the point, and the exponent.
struct RealForm {
  bool valid = false;
  bool negative = false;
  std::string digits;
  long fractionDigits = 0;
  long exponent = 0;
};

RealForm ReadRealForm(std::string_view text) {
  RealForm form;
  std::size_t at = SkipSpaces(text);
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) form.negative = text[at++] == '-';
  bool anyWhole = false;
  for (; at < text.size() && IsDecimalDigit(text[at]); ++at) {
    form.digits += text[at];
    anyWhole = true;
  }
  bool point = false;
  if (at < text.size() && text[at] == '.') {
    point = true;
    for (++at; at < text.size() && IsDecimalDigit(text[at]); ++at) {
      form.digits += text[at];
      ++form.fractionDigits;
    }
  }
  if (!anyWhole && !point) return {};
  if (at < text.size() && (text[at] == 'E' || text[at] == 'e')) {
    ++at;
    const WholeNumber exponent = ReadWholeNumber(text, at);
    if (!exponent.valid || exponent.value < -63 || exponent.value > 63) return {};
    form.exponent = static_cast<long>(exponent.value);
  }
  if (at != text.size()) return {};
  form.valid = true;
  return form;
}

// The magnitude of a Real text: zero, or its leading digits as a long double
// and the power of ten of the first significant digit.
struct Magnitude {
  bool zero = true;
  long double approximate = 0;
  long firstPlace = 0;  // the value lies in [10^firstPlace, 10^(firstPlace + 1))
};

Magnitude MagnitudeOf(const RealForm& form) {
  const std::size_t first = form.digits.find_first_not_of('0');
  if (first == std::string::npos) return {};
  const std::string significant = form.digits.substr(first);
  Magnitude magnitude;
  magnitude.zero = false;
  magnitude.firstPlace =
      static_cast<long>(significant.size()) - 1 - form.fractionDigits + form.exponent;
  // Twenty digits carry far more than a double holds; the rest cannot matter
  // at the tolerance below.
  const std::size_t kept = std::min<std::size_t>(significant.size(), 20);
  long double leading = 0;
  for (std::size_t i = 0; i < kept; ++i) leading = leading * 10 + (significant[i] - '0');
  magnitude.approximate = leading * std::pow(10.0L, static_cast<long double>(magnitude.firstPlace) -
                                                        static_cast<long double>(kept - 1));
  return magnitude;
}

bool Near(long double a, long double b) { return std::fabs(a - b) <= 1e-15L * std::fabs(b); }

void CheckReal(std::string_view text) {
  const numbers::ParsedReal parsed = numbers::ParseReal(text);
  const double value = parsed.value;
  Check(std::isfinite(value));
  const double size = std::fabs(value);
  Check(size == 0 || (size >= numbers::kRealMin && size <= numbers::kRealMax));
  if (!parsed.isNumber) {
    Check(value == 0);
  }

  const RealForm form = ReadRealForm(text);
  if (!form.valid) {
    Check(!parsed.isNumber);
    return;
  }
  if (value != 0) Check(std::signbit(value) == form.negative);

  const Magnitude magnitude = MagnitudeOf(form);
  const long double top = numbers::kRealMax;
  const long double bottom = numbers::kRealMin;
  if (magnitude.zero || magnitude.firstPlace < -40) {
    Check(parsed.isNumber && value == 0);
  } else if (magnitude.firstPlace > 38) {
    Check(!parsed.isNumber);
  } else if (magnitude.approximate > top * (1 + 1e-15L)) {
    Check(!parsed.isNumber);
  } else if (magnitude.approximate < bottom * (1 - 1e-15L)) {
    Check(parsed.isNumber && value == 0);  // below the range it is zero
  } else if (magnitude.approximate < top * (1 - 1e-15L) &&
             magnitude.approximate > bottom * (1 + 1e-15L)) {
    Check(parsed.isNumber && Near(size, magnitude.approximate));
  } else if (parsed.isNumber && value != 0) {
    // At a hair from a limit of the range either reading may stand.
    Check(Near(size, magnitude.approximate));
  }
}

void CheckInteger(std::string_view text) {
  const numbers::ParsedInteger parsed = numbers::ParseInteger(text);
  const WholeNumber expected = ReadWholeText(text);
  Check(parsed.isNumber == expected.valid);
  Check(parsed.value == (expected.valid ? expected.value : 0));
  Check(parsed.value >= INT32_MIN && parsed.value <= INT32_MAX);

  // A decimal integer is a Real too, of the same value.
  if (parsed.isNumber && text.find('$') == std::string_view::npos) {
    const numbers::ParsedReal real = numbers::ParseReal(text);
    Check(real.isNumber && real.value == static_cast<double>(parsed.value));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  CheckReal(text);
  CheckInteger(text);
  return 0;
}
