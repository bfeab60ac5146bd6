#include "kit/numbers.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace numbers {
namespace {

constexpr int kExponentLimit = 63;
constexpr int kSignificantDigits = 11;
// The most significant digits the exact decimal expansion of a double can have.
constexpr int kExactDigits = 767;
constexpr int kMaximumDecimals = 11;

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
  if (decimals > 0) {
    text += '.';
    text += digits.substr(digits.size() - decimals);
  }
  return text;
}

// Whether a value shows with fixed decimals whatever the rule: 0, a value
// below the Real range (0 to the program), and one beyond it (overflow).
bool ShowsFixed(Real value) {
  const Real magnitude = std::fabs(value);
  return !std::isfinite(value) || magnitude < kRealMin || magnitude > kRealMax;
}

// The text without the zeros that end the decimals beyond the first `kept`,
// and without its point when no decimal is left.
std::string DropAddedZeros(std::string text, int kept) {
  const std::size_t point = text.find('.');
  if (point == std::string::npos) return text;
  const std::size_t keep = point + 1 + static_cast<std::size_t>(kept);
  while (text.size() > keep && text.back() == '0') text.pop_back();
  if (text.back() == '.') text.pop_back();
  return text;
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

std::string AmountText(Real value, int decimals, int leastDecimals) {
  decimals = std::clamp(decimals, 0, kMaximumDecimals);
  if (ShowsFixed(value)) return FixedText(value, decimals);
  // Two significant digits reach one place below the value's first digit
  // that is not 0, at 10^exponent; a rounding that carries into the place
  // above (9.96 to 10.0) still shows at least two.
  const int exponent = ToSignificantDigits(std::fabs(value)).exponent;
  const int places = std::max({decimals, leastDecimals, 1 - exponent});
  return DropAddedZeros(FixedPlaces(value, places), decimals);
}

int DecimalsOf(std::string_view text) {
  const std::size_t point = text.find('.');
  return point == std::string_view::npos ? 0 : static_cast<int>(text.size() - point - 1);
}

}  // namespace numbers
