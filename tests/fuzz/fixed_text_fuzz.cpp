// Shows arbitrary Reals with arbitrary numbers of decimals and checks every
// text against a rounding of its own, worked from the exact decimal expansion
// of the double: the value to 11 significant digits, a half going away from
// zero, then to the decimals (0 to 11, more acting as 11), a half again going
// away from zero; "-" for any negative value; beyond the Real range the
// overflow text. The shape of every text is checked on its own as well: an
// optional "-", an integer part without leading zeros, and exactly the
// decimals after a point. The two display rules built on it (a typed value
// shown as typed, an amount with two significant digits and no zero added at
// the end of its decimals) are checked as well.
//
// The input is a byte for the decimals, a byte for how the value is made (and
// for the decimals an amount takes at least) and eight bytes for the value:
//   0: the eight bytes are the bits of the double, so every double comes up;
//   1: a whole number divided by a power of two, exact in binary, so halves
//      at every digit come up;
//   2: a whole number divided by a power of ten, as a nurse types decimals;
//      such a value with at most 11 significant digits shows as typed.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "kit/numbers.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

// A non-negative whole number of any size, in base 10^9, lowest limb first.
class BigNumber {
 public:
  explicit BigNumber(std::uint64_t value) {
    do {
      limbs_.push_back(static_cast<std::uint32_t>(value % kBase));
      value /= kBase;
    } while (value != 0);
  }

  // Multiplies by `factor` `times` times, in steps that keep every product in 64 bits.
  void MultiplyByPower(std::uint32_t factor, int times) {
    while (times > 0) {
      std::uint64_t step = 1;
      for (; times > 0 && step * factor < (1ULL << 32); --times) step *= factor;
      std::uint64_t carry = 0;
      for (std::uint32_t& limb : limbs_) {
        const std::uint64_t product = limb * step + carry;
        limb = static_cast<std::uint32_t>(product % kBase);
        carry = product / kBase;
      }
      while (carry != 0) {
        limbs_.push_back(static_cast<std::uint32_t>(carry % kBase));
        carry /= kBase;
      }
    }
  }

  std::string Digits() const {
    std::string digits = std::to_string(limbs_.back());
    for (auto limb = limbs_.rbegin() + 1; limb != limbs_.rend(); ++limb) {
      const std::string part = std::to_string(*limb);
      digits += std::string(9 - part.size(), '0') + part;
    }
    return digits;
  }

 private:
  static constexpr std::uint64_t kBase = 1'000'000'000;
  std::vector<std::uint32_t> limbs_;
};

// The exact value of a finite, non-zero double's magnitude: digits times 10^-scale.
struct ExactDecimal {
  std::string digits;
  int scale = 0;
};

ExactDecimal ExpandExactly(double value) {
  int binaryExponent = 0;
  const double fraction = std::frexp(std::fabs(value), &binaryExponent);
  // fraction * 2^53 is a whole number: the 53 bits of the mantissa.
  const auto mantissa = static_cast<std::uint64_t>(std::ldexp(fraction, 53));
  binaryExponent -= 53;
  BigNumber number(mantissa);
  ExactDecimal exact;
  if (binaryExponent >= 0) {
    number.MultiplyByPower(2, binaryExponent);
  } else {
    // m * 2^-k is m * 5^k / 10^k.
    number.MultiplyByPower(5, -binaryExponent);
    exact.scale = -binaryExponent;
  }
  exact.digits = number.Digits();
  return exact;
}

std::uint64_t PowerOfTen(int n) {
  std::uint64_t power = 1;
  while (n-- > 0) power *= 10;
  return power;
}

// A finite magnitude taken to 11 significant digits, a half going away from
// zero: significant * 10^place (significant 0 for a value of 0).
struct ElevenDigits {
  std::uint64_t significant = 0;
  int place = 0;
};

ElevenDigits ToElevenDigits(double value) {
  ElevenDigits cut;
  if (value == 0) return cut;
  const ExactDecimal exact = ExpandExactly(value);
  const auto length = static_cast<int>(exact.digits.size());
  const int kept = std::min(length, 11);
  cut.significant = std::stoull(exact.digits.substr(0, kept));
  cut.place = length - kept - exact.scale;
  // The exact digits go on after the kept ones, so a 5 or more there is at
  // least a half.
  if (length > kept && exact.digits[kept] >= '5') ++cut.significant;
  if (cut.significant == PowerOfTen(11)) {
    cut.significant /= 10;
    ++cut.place;
  }
  return cut;
}

// The text with any number of decimals, by the rounding described at the top.
std::string ExpectedAt(double value, int decimals) {
  const ElevenDigits cut = ToElevenDigits(value);
  // Then in units of 10^-decimals, rounded on the remainder.
  std::string units;
  const int shift = cut.place + decimals;
  if (cut.significant == 0) {
    units = "0";
  } else if (shift >= 0) {
    units = std::to_string(cut.significant) + std::string(shift, '0');
  } else if (-shift > 11) {
    units = "0";  // less than a tenth of a unit
  } else {
    const std::uint64_t divisor = PowerOfTen(-shift);
    std::uint64_t whole = cut.significant / divisor;
    if (2 * (cut.significant % divisor) >= divisor) ++whole;
    units = std::to_string(whole);
  }
  if (units.size() <= static_cast<std::size_t>(decimals)) {
    units.insert(0, decimals + 1 - units.size(), '0');
  }
  std::string text = value < 0 ? "-" : "";
  text += units.substr(0, units.size() - decimals);
  if (decimals > 0) text += "." + units.substr(units.size() - decimals);
  return text;
}

// The fixed-point text: 0 to 11 decimals, more acting as 11.
std::string ExpectedText(double value, int decimals) {
  if (!std::isfinite(value) || std::fabs(value) > numbers::kRealMax) {
    return std::string(numbers::kOverflowText);
  }
  return ExpectedAt(value, std::clamp(decimals, 0, 11));
}

bool AllDigits(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The shape of a fixed-point text, seen without any rounding.
void CheckShape(std::string_view text, double value, int decimals) {
  if (text == numbers::kOverflowText) return;
  const bool negative = !text.empty() && text.front() == '-';
  Check(negative == (value < 0));
  if (negative) text.remove_prefix(1);
  const std::size_t point = text.find('.');
  const std::string_view integerPart = text.substr(0, point);
  Check(!integerPart.empty() && AllDigits(integerPart));
  Check(integerPart.size() == 1 || integerPart.front() != '0');
  const int shown = std::clamp(decimals, 0, 11);
  if (shown == 0) {
    Check(point == std::string_view::npos);
  } else {
    Check(point != std::string_view::npos);
    const std::string_view fraction = text.substr(point + 1);
    Check(fraction.size() == static_cast<std::size_t>(shown) && AllDigits(fraction));
  }
}

// A value typed with `scale` decimals and at most 11 significant digits shows
// with that many decimals exactly as typed.
void CheckShownAsTyped(std::uint64_t whole, int scale, double value) {
  if (whole >= PowerOfTen(11) || scale > 11) return;
  std::string typed = std::to_string(whole);
  if (typed.size() <= static_cast<std::size_t>(scale))
    typed.insert(0, scale + 1 - typed.size(), '0');
  if (scale > 0) typed.insert(typed.size() - scale, ".");
  Check(numbers::FixedText(value, scale) == typed);
}

int DecimalsOf(std::string_view text) {
  const std::size_t point = text.find('.');
  return point == std::string_view::npos ? 0 : static_cast<int>(text.size() - point - 1);
}

int SignificantDigitsOf(std::string_view text) {
  const std::size_t first = text.find_first_of("123456789");
  if (first == std::string_view::npos) return 0;
  return static_cast<int>(std::count_if(text.begin() + static_cast<std::ptrdiff_t>(first),
                                        text.end(), [](char c) { return c >= '0' && c <= '9'; }));
}

// The two display rules on top of the fixed decimals.
// - An amount worked out that is not 0 to the program shows the fewest
//   decimals from `decimals` (and `least`) up that reach one place below its
//   first significant digit, so at least two significant digits, with the
//   zeros that end the decimals added for them dropped: no added decimal ever
//   ends in 0, and the fixed ones all stay.
// - A typed value shows with the fewest decimals from `decimals` up that give
//   back its 11 significant digits.
void CheckDisplayRules(double value, int decimals, int least) {
  const int fixed = std::clamp(decimals, 0, 11);
  const bool inRange = std::isfinite(value) && std::fabs(value) <= numbers::kRealMax;
  const bool zero = std::fabs(value) < numbers::kRealMin;

  const std::string amount = numbers::AmountText(value, decimals, least);
  if (!inRange || zero) {
    Check(amount == numbers::FixedText(value, decimals));
  } else {
    const ElevenDigits cut = ToElevenDigits(value);
    const int first = cut.place + static_cast<int>(std::to_string(cut.significant).size()) - 1;
    const int places = std::max({fixed, least, 1 - first});
    const std::string full = ExpectedAt(value, places);
    Check(SignificantDigitsOf(full) >= 2);
    std::string expected = full;
    const std::size_t keep = expected.find('.') + 1 + static_cast<std::size_t>(fixed);
    if (places > fixed) {
      while (expected.size() > keep && expected.back() == '0') expected.pop_back();
      if (expected.back() == '.') expected.pop_back();
    }
    Check(amount == expected);
    const int shown = DecimalsOf(amount);
    Check(shown >= fixed);
    if (shown > fixed) Check(amount.back() != '0');
  }

  const std::string typed = numbers::TypedText(value, decimals);
  if (!inRange || zero) {
    Check(typed == numbers::FixedText(value, decimals));
  } else {
    const int shown = DecimalsOf(typed);
    Check(shown >= fixed);
    const numbers::ParsedReal back = numbers::ParseReal(typed);
    Check(back.isNumber && numbers::AtRealPrecision(back.value) == numbers::AtRealPrecision(value));
    if (shown > fixed && shown <= 11) Check(typed == ExpectedText(value, shown));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  // Mostly 0 to 11, with some beyond on either side.
  const int decimals = static_cast<int>(data[0] % 20) - 3;
  const int mode = data[1] % 3;
  std::uint64_t bits = 0;
  std::memcpy(&bits, data + 2, std::min<std::size_t>(size - 2, sizeof bits));

  double value = 0;
  switch (mode) {
    case 0: std::memcpy(&value, &bits, sizeof value); break;
    case 1: {
      // 53 bits of whole number over 2^0 to 2^63, with a sign.
      const auto whole = static_cast<double>(bits >> 11);
      value = std::ldexp(whole, -static_cast<int>(bits & 63));
      if (bits & 64) value = -value;
      break;
    }
    case 2: {
      // Up to 15 digits with up to 15 decimals, read as a typed decimal would be.
      const std::uint64_t whole = (bits >> 8) % PowerOfTen(15);
      const int scale = static_cast<int>(bits & 0x0F);
      value = std::strtod((std::to_string(whole) + "e-" + std::to_string(scale)).c_str(), nullptr);
      CheckShownAsTyped(whole, scale, value);
      break;
    }
  }

  const std::string text = numbers::FixedText(value, decimals);
  CheckShape(text, value, decimals);
  Check(text == ExpectedText(value, decimals));
  CheckDisplayRules(value, decimals, (data[1] / 3) % 8);
  return 0;
}
