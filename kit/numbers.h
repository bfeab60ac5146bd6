// The numbers of the program: the one number type, how a typed text becomes
// a number, and how a number shows as a fixed-point text. Part of the kit
// (kit/), on the standard library alone: no console, no screen.
#pragma once

#include <string>
#include <string_view>

namespace numbers {

// The one number type of every calculation. A double keeps more than the 11
// significant digits the program needs; the range is held to that of the
// program's Real, zero and magnitudes from about 2.9e-39 to about 1.7e38.
using Real = double;
inline constexpr Real kRealMax = 1.7e38;
inline constexpr Real kRealMin = 2.9e-39;

// Shown in place of a result beyond the Real range, so the layout of a screen
// never gives way to a figure hundreds of digits long.
inline constexpr std::string_view kOverflowText = "Overflow";

struct ParsedReal {
  Real value = 0;
  bool isNumber = false;  // the whole text was a number
};

struct ParsedInteger {
  long value = 0;
  bool isNumber = false;
};

// Leading spaces, a sign, digits with an optional point and fraction, an
// optional exponent from -63 to 63, and nothing after. Not a number: 0.
ParsedReal ParseReal(std::string_view text);
// Leading spaces, a sign, decimal digits or "$" and hexadecimal digits, and
// nothing after; 32-bit signed. Not a number: 0.
ParsedInteger ParseInteger(std::string_view text);
// The Real with its fraction dropped toward zero.
Real WholePart(Real value);
// Whole numbers the program keeps in 16 bits.
constexpr bool FitsInSixteenBits(long value) { return value >= -32768 && value <= 32767; }

// The Real nearest to the value taken to 11 significant digits, a half going
// away from zero, as the fixed-point text takes it. A sum of typed decimals is
// kept so before it is compared: 120.1 + 240.2 then equals 360.3 exactly, where
// the binary sum falls short of it by 6e-14.
Real AtRealPrecision(Real value);

// The fixed-point text of a Real with `decimals` decimals (0 to 11): the value
// taken to 11 significant digits, then rounded to the decimals, a half going
// away from zero; "-" for any negative value, also one that rounds to zero.
std::string FixedText(Real value, int decimals);
// The two display rules of the result screens, each starting from the fixed
// decimals of the figure's place and taking more only where they are needed:
// - a value the nurse typed shows as typed, to the display's 11 significant
//   digits: 0.05 with 1 decimal shows 0.05, and 5 shows 5.0;
// - an amount worked out (a dose, a volume, a rate to set, a conversion) that
//   is not 0 shows at least two significant digits, counted from its first
//   digit that is not 0: 0.124 with 0 decimals shows 0.12, 1.25 shows 1.3,
//   9.5 shows 9.5 and 203 stays 203. The zeros that end the decimals added
//   for it are dropped, because a trailing zero is how a dose is misread ten
//   times too large ("5.0" read as 50): 5 shows 5, 0.004 with 2 decimals
//   0.004, and 9.96 shows 10. The figure's own fixed decimals always stay
//   (2 tablets show 2.00). `leastDecimals` asks for at least that many
//   decimals, their ending zeros dropped likewise: a child's dose as finely
//   as the adult dose beside it.
// A value too small for a Real (below kRealMin) is 0 to the program, and shows
// with the fixed decimals.
std::string TypedText(Real value, int decimals);
std::string AmountText(Real value, int decimals, int leastDecimals = 0);
// The number of decimals a fixed-point text shows.
int DecimalsOf(std::string_view text);
}  // namespace numbers
