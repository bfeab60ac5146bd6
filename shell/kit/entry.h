// Reading typed entries, turning texts into numbers, showing numbers, and the
// dialog routines every module shares: the value entry and the key choice.
// Part of the kit (shell/kit/), on the console alone.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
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
//   is not 0 shows at least two significant digits: 0.124 with 0 decimals
//   shows 0.12, 1.25 shows 1.3, and 203 stays 203.
// A value too small for a Real (below kRealMin) is 0 to the program, and shows
// with the fixed decimals.
std::string TypedText(Real value, int decimals);
std::string AmountText(Real value, int decimals);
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

// Raised where the user asks to quit a module; the main menu catches it, so a
// quit travels back from any depth of a module by this one way.
struct QuitToMainMenu {};

// How a module signals a refused key or value: the console bell, or the tone
// of the enteral feedings.
enum class Signal { kBell, kBeep };
void Refuse(Signal signal);

// How a prompt reads its value.
enum class Reader {
  kEntryLine,       // ReadNumberEntry and ParseReal: text that is not a number is 0
  kEntryLineExact,  // ReadNumberEntry and ParseReal: Enter alone is 0, other text must be a number
  kEntryLineWhole,  // ReadNumberEntry and ParseInteger: text that is not a whole number is 0
  kDirectReal,      // ReadReal: a run that is not a number in full is refused
  kDirectInteger,   // ReadInteger: a run that is not a whole number in full is refused
  kVolumeField,     // a 5-column field: Enter alone is 0, other text must be a number that fits
};

// The bound a value must meet to be accepted.
using Bound = bool (*)(Real value);
namespace bound {
bool Any(Real value);
bool AboveZero(Real value);
bool ZeroOrMore(Real value);
bool ZeroOrMoreBelowSixteen(Real value);  // ounces
bool WholeZeroOrMore(Real value);         // pounds of a weight in pounds and ounces
// A whole number from 1 to 32767: the counts, denominators and heights that the
// modules keep in 16 bits, so a larger value is refused rather than wrapped.
bool WholeFromOne(Real value);
}  // namespace bound

// Where a refused value is asked again: on a cleared screen (the prompt drawn
// anew at row 1), or in place (the prompt's drawing routine erases the typed text).
enum class Redraw { kClearedScreen, kInPlace };

// One prompt for one value. `draw` shows the prompt and leaves the cursor where
// the value is typed; when it is empty, `text` is written at row 1, column 1.
struct ValuePrompt {
  std::string text;
  std::function<void()> draw;
  Reader reader = Reader::kEntryLine;
  Bound accepts = bound::AboveZero;
  Signal signal = Signal::kBell;
  Redraw redraw = Redraw::kClearedScreen;
  bool quits = false;             // a typed "q" or "Q" quits to the main menu
  std::string_view letters = "";  // whole-text letters handed back to the caller
};

struct Answer {
  Real value = 0;
  std::string text;  // the text as typed (for an entry line, as ReadNumberEntry keeps it)
  char letter = 0;   // one of the prompt's letters, typed on its own; then `value` is 0
};

// Shows the prompt, reads the value, and asks again, after the signal, until
// the value meets the bound or one of the prompt's letters is typed.
Answer AskValue(const ValuePrompt& prompt);
// The common prompt: the text at row 1 of a cleared screen, asked again there.
Real AskValue(std::string_view text, Reader reader, Bound accepts = bound::AboveZero,
              Signal signal = Signal::kBell);

// Waits for one of the listed key codes and returns it; any other key code
// gives the signal. The scan code that an extended key leaves pending is never
// a choice, even where it equals a listed code (Alt-N leaves 49, the code of "1").
// With the tone, a burst of refused keys costs one tone: a key press typed
// before the tone of an earlier refused one ended is refused with no tone of
// its own, and a listed key behind them is taken at once. Both codes of one
// extended key keep a tone each.
std::uint8_t ReadChoice(std::string_view choices, Signal signal = Signal::kBell);

// For a menu that goes back on any other key: one key code, returned when it is
// listed, nothing otherwise. A scan code left pending by a key pressed on the
// screen before is not a key press of this menu, so it is passed over.
std::optional<std::uint8_t> ReadChoiceOrNone(std::string_view choices);

}  // namespace entry
