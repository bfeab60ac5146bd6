// Reading typed entries, turning texts into numbers, showing numbers, and the
// one routine that reads a choice among listed keys.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace entry {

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

// The fixed-point text of a Real with `decimals` decimals (0 to 11): the value
// taken to 11 significant digits, then rounded to the decimals, a half going
// away from zero; "-" for any negative value, also one that rounds to zero.
std::string FixedText(Real value, int decimals);
// The fixed-point text, with spaces in front when it is narrower than `width`.
void WriteReal(Real value, int width, int decimals);

// One typed line, of which the first `maximum` characters are kept.
std::string ReadEntry(std::size_t maximum);
// ReadEntry(20) into EntryText, with a "0" put before a leading ".".
void ReadNumberEntry();
// The last line ReadNumberEntry read.
const std::string& EntryText();

// A free-form read of one number: blanks and empty lines are skipped, the run
// of characters up to the next blank is the number (the rest of the line is
// dropped). `isNumber` is false when the run is not a number in full.
ParsedReal ReadReal();
ParsedInteger ReadInteger();

// Waits for one of the listed key codes and returns it; any other key rings the
// bell. The scan code that an extended key leaves pending is never a choice,
// even where it equals a listed code (Alt-N leaves 49, the code of "1").
std::uint8_t ReadChoice(std::string_view choices);

}  // namespace entry
