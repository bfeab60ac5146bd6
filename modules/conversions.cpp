// The conversions: a menu of ten one-step unit conversions. Each asks for its
// value (two for pounds and ounces), shows one result line at the top of a
// cleared screen, waits for a key and comes back to the menu.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "kit/console.h"
#include "kit/entry.h"
#include "kit/numbers.h"
#include "kit/screen_kit.h"
#include "modules/modules.h"
#include "modules/unit_factors.h"

namespace conversions {
namespace {

namespace kit = screen_kit;
using numbers::Real;
using screen_kit::ClearFrom;
using screen_kit::WriteAt;

// The factors as written: none is worked out from another.
using unit_factors::kCentimetersPerInch;
using unit_factors::kInchesPerCentimeter;
using unit_factors::kKilogramsPerPound;
using unit_factors::kPoundsPerKilogram;
constexpr Real kGrainsPerGram = 15.432;
constexpr Real kMilligramsPerGram = 1000;
constexpr Real kGramsPerPound = 453.5924;
constexpr Real kGramsPerOunce = 28.3495;
constexpr Real kPoundsPerGram = 0.0022046;
constexpr Real kFahrenheitOffset = 32;
constexpr Real kFahrenheitToCelsius = 5.0 / 9.0;
constexpr Real kCelsiusToFahrenheit = 1.8;
// At or below these a temperature is below absolute zero.
constexpr Real kLowestFahrenheit = -459.8;
constexpr Real kLowestCelsius = -273.2;

using screen_kit::PlacedText;

constexpr int kTitleColumn = 24;
constexpr const char* kTitle = "    CONVERSIONS    ";

// A result line is its numbers, each followed by a text: the value typed
// first, then what was worked out from it, in the order they are shown.
using Figures = std::array<Real, 3>;
// Where a number of a result line stands: its decimals and the text after it.
struct NumberAndText {
  int decimals;
  const char* text;  // nullptr: the line has no more numbers
};
using LineLayout = std::array<NumberAndText, 3>;

// The first number shows as typed, unless it was worked out too (the grains of
// a fractional grain); the others are conversions.
std::string ResultText(const Figures& values, const LineLayout& layout, bool firstTyped = true) {
  std::string line;
  for (std::size_t i = 0; i < layout.size() && layout[i].text != nullptr; ++i) {
    const int decimals = layout[i].decimals;
    line += i == 0 && firstTyped ? kit::FigureText(kit::Typed(values[i], decimals))
                                 : kit::FigureText(kit::Amount(values[i], decimals));
    line += layout[i].text;
  }
  return line;
}

// The result line at row 1 of a cleared screen, then the wait for a key.
void ShowResultLine(std::string_view line) { kit::ShowResult({kit::ResultLine::Sentence(line)}); }

// A conversion of one typed value. A weight or a length may be anything from
// 0 up. A temperature may be any value, and one at or below its lowest gets a
// line of its own instead of a result.
struct OneValueConversion {
  const char* prompt;
  Figures (*compute)(Real typed);
  LineLayout layout;
  std::optional<Real> lowest = std::nullopt;  // temperatures only
};

constexpr const char* kBelowAbsoluteZero = "This temperature is below absolute zero.";

constexpr OneValueConversion kFromFahrenheit = {
    "Enter degrees Fahrenheit: ",
    [](Real fahrenheit) {
      return Figures{fahrenheit, (fahrenheit - kFahrenheitOffset) * kFahrenheitToCelsius};
    },
    {{{2, " degrees Fahrenheit = "}, {2, " degrees Celsius"}, {}}},
    kLowestFahrenheit};
constexpr OneValueConversion kFromCelsius = {
    "Enter degrees Celsius: ",
    [](Real celsius) {
      return Figures{celsius, kCelsiusToFahrenheit * celsius + kFahrenheitOffset};
    },
    {{{2, " degrees Celsius = "}, {2, " degrees Fahrenheit"}, {}}},
    kLowestCelsius};
constexpr OneValueConversion kFromPounds = {"Enter Number of Pounds: ",
                                            [](Real pounds) {
                                              return Figures{pounds, pounds * kKilogramsPerPound};
                                            },
                                            {{{2, " Pounds = "}, {2, " Kilograms"}, {}}}};
constexpr OneValueConversion kFromKilograms = {
    "Enter Number of Kilograms: ",
    [](Real kilograms) {
      return Figures{kilograms, kilograms * kPoundsPerKilogram};
    },
    {{{2, " Kilograms = "}, {2, " Pounds"}, {}}}};
constexpr OneValueConversion kFromMilligrams = {
    "Enter Number of Milligrams: ",
    [](Real milligrams) {
      const Real grams = milligrams / kMilligramsPerGram;
      return Figures{milligrams, grams, grams * kGrainsPerGram};
    },
    {{{2, " Milligrams [ or "}, {5, " Grams ] = "}, {4, " Grains"}}}};
constexpr OneValueConversion kFromInches = {"Enter Number of Inches: ",
                                            [](Real inches) {
                                              return Figures{inches, inches * kCentimetersPerInch};
                                            },
                                            {{{2, " Inches = "}, {2, " Centimeters"}, {}}}};
constexpr OneValueConversion kFromCentimeters = {
    "Enter Number of Centimeters: ",
    [](Real centimeters) {
      return Figures{centimeters, centimeters * kInchesPerCentimeter};
    },
    {{{2, " Centimeters = "}, {2, " Inches"}, {}}}};
constexpr OneValueConversion kFromGrams = {"Enter Number of Grams: ",
                                           [](Real grams) {
                                             return Figures{grams, grams * kPoundsPerGram};
                                           },
                                           {{{2, " Grams = "}, {3, " Pounds"}, {}}}};

void ConvertOneValue(const OneValueConversion& conversion) {
  const Real typed =
      entry::AskValue(conversion.prompt, entry::Reader::kEntryLineExact,
                      conversion.lowest ? entry::bound::kAny : entry::bound::kZeroOrMore);
  ShowResultLine(conversion.lowest && typed <= *conversion.lowest
                     ? kBelowAbsoluteZero
                     : ResultText(conversion.compute(typed), conversion.layout));
}

// A menu line runs a procedure; each of these is one conversion of one value.
template <const OneValueConversion& conversion>
void Convert() {
  ConvertOneValue(conversion);
}

// Grains to milligrams, the grains written as a decimal or as a fraction 1/N.
enum class GrainForm { kDecimal, kFraction };
constexpr std::array<entry::Choice<GrainForm>, 2> kGrainForms = {{
    {"1", 8, 3, "<1>  Straight Decimal [ e.g., gr 5  or  gr 0.25 ]", GrainForm::kDecimal},
    {"2", 8, 5, "<2>  Fractional Grain [ e.g., gr 1/150 ]", GrainForm::kFraction},
}};

constexpr std::array<PlacedText, 6> kFractionalGrainDialogue = {{
    {1, 1, "Fractional Grains:"},
    {26, 3, "gr  1 / "},
    {34, 3, "150", kit::WhiteOnMagenta},
    {1, 5, "The numerator in a fractional grain is always '1'.  The denominator"},
    {1, 6, "is highlighted in the above example."},
    {1, 8, "Enter the denominator of the fractional grain:  gr  1 / "},
}};

constexpr LineLayout kGrainsLayout = {{{4, " Grains = "}, {5, " Grams or "}, {2, " Mg"}}};

// The denominator is typed highlighted right after the dialogue's last line.
// It is kept in 16 bits, so a value beyond them is refused rather than wrapped.
std::int16_t AskDenominator() {
  const entry::Answer answer = entry::AskValue(entry::ValuePrompt{
      .text = {},
      .draw =
          [] {
            kit::WriteTexts(kFractionalGrainDialogue);
            kit::WhiteOnMagenta();
          },
      .reader = entry::Reader::kEntryLineWhole,
      .accepts = entry::bound::kWholeFromOne,
      .signal = entry::Signal::kBell,
      .redraw = entry::Redraw::kClearedScreen,
      .quits = false,
      .letters = "",
  });
  return static_cast<std::int16_t>(answer.value);
}

void ConvertGrains() {
  const GrainForm form = entry::Choose(
      kGrainForms, entry::QuestionUnderChoiceBar("Choose Form in which Dosage is Written:"));
  console::ClearScreen();

  std::string line;
  Real grains = 0;
  if (form == GrainForm::kDecimal) {
    grains = entry::AskValue("Enter Number of Grains: ", entry::Reader::kEntryLineExact,
                             entry::bound::kZeroOrMore);
  } else {
    const std::int16_t denominator = AskDenominator();
    grains = 1 / static_cast<Real>(denominator);
    line = "Grains 1/" + std::to_string(denominator) + " or ";
  }
  const Real grams = grains / kGrainsPerGram;
  const Real milligrams = grams * kMilligramsPerGram;
  ShowResultLine(
      line + ResultText({grains, grams, milligrams}, kGrainsLayout, form == GrainForm::kDecimal));
}

// Pounds and ounces to grams: two entries on one screen, the one being asked
// for highlighted, each refused in place.
constexpr int kPartEntryColumn = 32;
constexpr int kPoundsRow = 6;
constexpr int kOuncesRow = 9;

constexpr std::array<PlacedText, 3> kPoundsAndOuncesIntroduction = {{
    {1, 1, "Entry for this item is done in two parts:  1st -- Pounds"},
    {1, 2, "(whole numbers only), and then Ounces (decimal fractions"},
    {1, 3, "are OK here).  Enter each one as it is highlighted:"},
}};
constexpr std::array<PlacedText, 2> kPoundsHighlighted = {{
    {22, kPoundsRow, " Pounds: ", kit::WhiteOnMagenta},
    {22, kOuncesRow, " Ounces: "},
}};
constexpr std::array<PlacedText, 2> kOuncesHighlighted = {{
    {22, kOuncesRow, " Ounces: ", kit::WhiteOnMagenta},
    {22, kPoundsRow, " Pounds: "},
}};

// One of the two entries, typed at its row; a refusal erases the typed text.
Real AskPart(int row, entry::Bound accepts) {
  return entry::AskValue(entry::ValuePrompt{
                             .text = {},
                             .draw = [row] { ClearFrom(kPartEntryColumn, row); },
                             .reader = entry::Reader::kEntryLineExact,
                             .accepts = accepts,
                             .signal = entry::Signal::kBell,
                             .redraw = entry::Redraw::kInPlace,
                             .quits = true,
                             .letters = "",
                         })
      .value;
}

void ConvertPoundsAndOunces() {
  kit::WriteTexts(kPoundsAndOuncesIntroduction);
  kit::ZeroOrQuitBar();
  kit::WriteTexts(kPoundsHighlighted);
  const Real pounds = AskPart(kPoundsRow, entry::bound::kWholeZeroOrMore);
  if (pounds == 0) {
    // The field shows the 0 it stands for, not what was typed (nothing, or a
    // zero written another way, such as 0.0).
    ClearFrom(kPartEntryColumn, kPoundsRow);
    console::WriteText('0');
  }
  kit::WriteTexts(kOuncesHighlighted);
  const Real ounces = AskPart(kOuncesRow, entry::bound::kZeroOrMoreBelowSixteen);

  const Real grams = pounds * kGramsPerPound + ounces * kGramsPerOunce;
  ShowResultLine(kit::FigureText(kit::Typed(pounds, 0)) + (pounds == 1 ? " Pound" : " Pounds") +
                 " and " + kit::FigureText(kit::Typed(ounces, 2)) +
                 " Ounces = " + kit::FigureText(kit::Amount(grams, 0)) + " Grams");
}

// The menu. Each line's key is the digit in its brackets.
constexpr std::array<entry::Choice<void (*)()>, 10> kMenu = {{
    {"1", 20, 4, "<1>  FAHRENHEIT  to  CELSIUS", Convert<kFromFahrenheit>},
    {"2", 20, 6, "<2>  CELSIUS  to  FAHRENHEIT", Convert<kFromCelsius>},
    {"3", 20, 8, "<3>  POUNDS  to  KILOGRAMS", Convert<kFromPounds>},
    {"4", 20, 10, "<4>  KILOGRAMS  to  POUNDS", Convert<kFromKilograms>},
    {"5", 20, 12, "<5>  GRAINS  to  MILLIGRAMS", ConvertGrains},
    {"6", 20, 14, "<6>  MILLIGRAMS  to  GRAINS", Convert<kFromMilligrams>},
    {"7", 20, 16, "<7>  INCHES  to  CENTIMETERS", Convert<kFromInches>},
    {"8", 20, 18, "<8>  CENTIMETERS  to  INCHES", Convert<kFromCentimeters>},
    {"9", 20, 20, "<9>  LBS / OZ  to GRAMS", ConvertPoundsAndOunces},
    {"0", 20, 22, "<0>  GRAMS  to  POUNDS", Convert<kFromGrams>},
}};

void DrawConversionsMenu() {
  kit::WhiteOnBlack();
  console::ClearScreen();
  kit::WhiteOnMagenta();
  kit::WriteBarredRow(kTitleColumn, 1, kTitle);
  kit::WhiteOnBlack();
}

}  // namespace

[[noreturn]] void ShowConversions() {
  for (;;) {
    DrawConversionsMenu();
    const auto conversion = entry::ChooseOrNone(kMenu, entry::kUnderChoiceOrMainMenuBar);
    // Leaving goes to the main menu wherever the conversions were opened from,
    // the drug dosages menu included, so it takes the way of a quit.
    if (!conversion) entry::Quit();
    console::ClearScreen();
    (*conversion)();
  }
}

}  // namespace conversions
