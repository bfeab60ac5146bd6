// The drug dosages: a menu of four dose calculations and the way into the
// conversions, and the patient weight entry that the mcg/kg/min flow rates share.
#include <array>
#include <cmath>
#include <string>

#include "kit/console.h"
#include "kit/entry.h"
#include "kit/numbers.h"
#include "kit/screen_kit.h"
#include "modules/modules.h"
#include "modules/unit_factors.h"

namespace drug_dosages {
namespace {

namespace kit = screen_kit;
namespace glyph = screen_kit::glyph;
using entry::Choice;
using entry::Reader;
using numbers::Real;
using screen_kit::Amount;
using screen_kit::Count;
using screen_kit::ResultLine;
using screen_kit::TwoFigures;
using screen_kit::Typed;
using screen_kit::WriteAt;

using unit_factors::kCentimetersPerInch;
using unit_factors::kInchesPerCentimeter;
using unit_factors::kKilogramsPerPound;
using unit_factors::kPoundsPerKilogram;

// The DuBois body surface area, and the adult area a child's dose is scaled by.
constexpr Real kWeightExponent = 0.425;
constexpr Real kHeightExponent = 0.725;
constexpr Real kDuBoisCoefficient = 71.84;
// The formula takes kilograms and centimeters and gives square centimeters; 10000 of those make
// one square meter.
constexpr Real kDuBoisDivisor = 10000;
constexpr Real kAdultBodySurfaceArea = 1.73;

// The drug dosages menu.

constexpr std::array<kit::NoteRow, 3> kMenuNote = {{
    {13, " Note:  For options <1> - <4>, all quantities must be "},
    {14, " in the same system of units.  If they are not, you   "},
    {15, " should choose this option <5> now.                   "},
}};

// The menu's title and note; the choices are drawn with the menu.
void DrawDosageMenu() {
  console::ClearScreen();
  // The colors set here cover the lone space at column 27, the barred title and the trailing
  // space, so the title has a margin of its own color on both sides. White on black must come back
  // before the note is written, or the note would take the title's colors.
  kit::WhiteOnMagenta();
  WriteAt(27, 1, " ");
  kit::WriteBarredRow(28, 1, "   DRUG DOSAGES   ", glyph::kDoubleVertical);
  console::WriteText(' ');
  kit::WhiteOnBlack();
  // The note fills rows 13 to 15, under the last choice of the menu at row 11. Moving a choice
  // further down means moving these rows too.
  kit::WriteNotes(17, kMenuNote);
}

// The unit of the dose, for the solid and liquid dosages.

constexpr std::array<Choice<const char*>, 4> kDoseUnits = {{
    {"1", 12, 3, "<1>  Milligrams  [ Mg ]", "Mg"},
    {"2", 12, 5, "<2>  Grams  [ Gm ]", "Gm"},
    {"3", 12, 7, "<3>  Grains  [ gr ]", "gr"},
    {"4", 12, 9, "<4>  MilliEquivalents  [ mEq ]", "mEq"},
}};

// Sets DoseUnit from the unit menu and returns it.
const std::string& ChooseDoseUnit(const char* heading) {
  // The choice is stored in the kit's shared string, and the reference returned is to that same
  // string. Both callers copy it into a local one, so a later choice of unit cannot change the
  // text they are still using.
  kit::DoseUnit() = entry::Choose(kDoseUnits, entry::QuestionUnderChoiceBar(heading));
  return kit::DoseUnit();
}

// A choice screen with "<M> for <M>ore Info": M adds a panel of information
// under the choices, once; after it only the choices are taken.
struct InfoPanel {
  // The row of the upper rule; the text lines and the closing rule follow directly below. Six
  // lines from row 15 and two lines from row 19 both put the closing rule on row 22, so a panel
  // with more or fewer lines needs another starting row to end there.
  int firstRuleRow;
  std::array<const char*, 6> lines;  // unused lines are null
};

// The menu may hold values of any type, and the return type is deduced from it. Both return
// statements therefore have to yield the same type, which is bool for the two menus used here.
template <typename Menu>
auto ChooseWithMoreInfo(const Menu& menu, const InfoPanel& panel) {
  entry::WriteChoices(menu);
  kit::ShowPromptBar("[ Press Key of Choice or <M> for <M>ore Info ]");
  // M is added in both cases to the keys of the menu itself. It has to be tested before the
  // lookup, because no choice carries it and the result of the lookup is dereferenced at once. A
  // menu passed in must not use M as a key of its own.
  const std::uint8_t key = entry::ReadChoice(entry::KeysOf(menu) + "Mm");
  if (key != 'M' && key != 'm') return entry::FindChoice(menu, key)->value;

  // The screen is not cleared, so the question and the choices stay readable above the panel.
  console::MoveCursor(1, panel.firstRuleRow);
  kit::WriteBlueRuleLine();
  for (const char* line : panel.lines) {
    // A panel with fewer than six lines leaves the rest null, and the first null ends the text. A
    // full panel has no null and ends with the array.
    if (line == nullptr) break;
    console::WriteText(line);
    console::EndLine();
  }
  kit::WriteBlueRuleLine();
  return entry::Choose(menu, entry::kUnderChoiceBar);
}

// Solid and liquid dosages.

void SolidDosage() {
  const std::string unit = ChooseDoseUnit("What are the UNITS of the Dosage?");
  const Real ordered =
      entry::AskValue("Enter Dosage in " + unit + " Ordered by Physician: ", Reader::kEntryLine);
  const Real perTablet = entry::AskValue(
      "Enter Number of " + unit + " of Drug Contained in 1 Tablet: ", Reader::kDirectReal);
  // Both amounts are in the chosen unit, so it cancels out and nothing is converted: 500 ordered
  // with 250 in each tablet gives 2 tablets.
  const Real tablets = ordered / perTablet;
  kit::ShowResult({
      {"Dosage Ordered", Typed(ordered, 2), unit},
      {"Each Tablet Contains", Typed(perTablet, 2), unit},
      kit::BlueRule(),
      {"Number of Tablets to Give", Amount(tablets, 2)},
  });
}

constexpr InfoPanel kLabelInfo = {
    15,
    {
        "In determining volumes to give from vials, ampules, stock bottles, or even ",
        "I.V. fluids, the 1st step is to identify the CONCENTRATION (strength) of the",
        "solution.  This is usually expressed on the label as a certain number of",
        "WEIGHT UNITS of the drug PER ML of solution, in which case you press <1>.",
        "On occasion a label will only tell you the TOTAL WEIGHT of the drug contained",
        "in the solution and the TOTAL VOLUME of solution, in which case you press <2>.",
    },
};

// Whether the label gives the weight units per ml.
constexpr std::array<Choice<bool>, 2> kLabelChoices = {{
    {"1", 12, 4, "<1>  Number of Weight Units per ml is Specified", true},
    {"2", 12, 6, "<2>  Concentration per ml is NOT Specified", false},
}};

// What a label gives of a solution: the weight units per ml, or the totals
// they follow from.
struct Solution {
  Real concentration = 0;
  Real totalVolume = 0;
  Real totalAmount = 0;
};

Solution AskSolution(bool perMlGiven, const std::string& unit) {
  Solution solution;
  if (perMlGiven) {
    solution.concentration = entry::AskValue(
        "Enter Number of " + unit + " of Drug per ml of Solution: ", Reader::kEntryLine);
    return solution;
  }
  solution.totalVolume =
      entry::AskValue("Enter Total Volume (# of ml) of Solution: ", Reader::kEntryLine);
  const Real totalVolume = solution.totalVolume;
  solution.totalAmount =
      entry::AskValue(
          {
              .text = {},
              .draw =
                  [&] {
                    WriteAt(1, 1,
                            "Enter Total Weight ( # of " + unit + " ) of Drug Contained in the");
                    WriteAt(1, 3, kit::FigureText(Typed(totalVolume, 2)) + " ml of Solution: ");
                  },
          })
          .value;
  solution.concentration = solution.totalAmount / solution.totalVolume;
  return solution;
}

void LiquidDosage() {
  WriteAt(1, 1, "Indicate Information Available from Label:");
  const bool perMlGiven = ChooseWithMoreInfo(kLabelChoices, kLabelInfo);

  const std::string unit = ChooseDoseUnit("What are the WEIGHT UNITS of the Dosage?");
  const Solution solution = AskSolution(perMlGiven, unit);
  const Real concentration = solution.concentration;
  const Real totalVolume = solution.totalVolume;
  const Real totalAmount = solution.totalAmount;
  const Real ordered = entry::AskValue(
      "Enter Number of " + unit + " of Drug Ordered by Physician: ", Reader::kEntryLine);
  const Real volumeToGive = ordered / concentration;

  // The concentration is typed from a label that gives it, and worked out otherwise.
  const kit::Figure concentrationFigure =
      perMlGiven ? Typed(concentration, 2) : Amount(concentration, 2);
  kit::ShowResult({
      {"Dosage Ordered", Typed(ordered, 2), unit},
      kit::ShownIf(!perMlGiven, {"Total Weight of Drug", Typed(totalAmount, 2), unit}),
      kit::ShownIf(!perMlGiven, {"Total Volume of Solution", Typed(totalVolume, 2), "ml"}),
      {"Concentration", concentrationFigure, unit + " per ml"},
      kit::BlueRule(),
      {"Volume of Solution to Give", Amount(volumeToGive, 2), "ml"},
  });
}

// Children's dosage by body surface area.

constexpr InfoPanel kBodySurfaceInfo = {
    19,
    {
        "This module uses the body surface area method, which is considered to be the",
        "most accurate means of calculating a child's dose.",
    },
};

// A child's height and weight, one of each pair typed and the other converted.
struct ChildMeasures {
  // EnterChildMeasures fills all four figures. The surface area uses only the metric pair, while
  // the result screen shows both.
  Real centimeters = 0;
  Real inches = 0;
  Real kilograms = 0;
  Real pounds = 0;
  bool english = false;  // inches and pounds typed; otherwise centimeters and kilograms
};

// A figure of a typed and converted pair: the one typed as typed, the other as
// an amount converted.
kit::Figure OfPair(Real value, int decimals, bool typed) {
  // Callers pass opposite flags for the two halves of a pair, so exactly one of them is shown as
  // typed.
  return typed ? Typed(value, decimals) : Amount(value, decimals);
}

ChildMeasures EnterChildMeasures(bool english) {
  ChildMeasures child;
  child.english = english;
  if (english) {
    // The metric figures are filled in on this path as well, since BodySurfaceArea reads nothing
    // else.
    child.inches = entry::AskValue("Enter Height in Inches: ", Reader::kEntryLine);
    child.centimeters = child.inches * kCentimetersPerInch;
    child.pounds = entry::AskValue("Enter Weight in Pounds: ", Reader::kEntryLine);
    child.kilograms = child.pounds * kKilogramsPerPound;
  } else {
    child.centimeters = entry::AskValue("Enter Height in Centimeters: ", Reader::kEntryLine);
    child.inches = child.centimeters * kInchesPerCentimeter;
    child.kilograms = entry::AskValue("Enter Weight in Kilograms: ", Reader::kEntryLine);
    child.pounds = child.kilograms * kPoundsPerKilogram;
  }
  return child;
}

// Square meters, by DuBois: the powers taken through the natural logarithm.
Real BodySurfaceArea(const ChildMeasures& child) {
  // exp(ln(x) * p) equals x to the power p for x above zero. For 20 kg and 110 cm the two powers
  // are about 3.572 and 30.20, and the area comes to about 0.775 square meters.
  const Real w = std::exp(std::log(child.kilograms) * kWeightExponent);
  const Real h = std::exp(std::log(child.centimeters) * kHeightExponent);
  return w * h * kDuBoisCoefficient / kDuBoisDivisor;
}

// Whether the child's height and weight are in English units.
constexpr std::array<Choice<bool>, 2> kSystemOfUnitsChoices = {{
    {"1", 12, 4, "<1>  English", true},
    {"2", 12, 6, "<2>  Metric", false},
}};

void ChildrensDosage() {
  WriteAt(1, 1, "The System of Units for the Child's Height and Weight is:");
  const bool english = ChooseWithMoreInfo(kSystemOfUnitsChoices, kBodySurfaceInfo);

  const ChildMeasures child = EnterChildMeasures(english);
  const Real area = BodySurfaceArea(child);
  const Real adultDose =
      entry::AskValue("Enter Usual Adult Dose of Drug in Mg: ", Reader::kDirectReal);
  const Real scaledDose = area / kAdultBodySurfaceArea * adultDose;
  // A child's dose is never more than the adult's: at the cap it shows the
  // adult dose's own text, and below it at least as finely as the adult dose
  // shows, so that no rounding can show it above that (9.4539 beside 9.47
  // shows 9.45, not 9.5).
  const kit::Figure adultFigure = Typed(adultDose, 0);
  const kit::Figure childFigure =
      scaledDose >= adultDose ? adultFigure : kit::AmountAsFineAs(scaledDose, adultFigure);

  kit::ShowResult(
      {
          {"Height of Child",
           TwoFigures{OfPair(child.centimeters, 1, !child.english), "cm",
                      OfPair(child.inches, 2, child.english)},
           "inches"},
          {"Weight of Child",
           TwoFigures{OfPair(child.kilograms, 2, !child.english), "Kg",
                      OfPair(child.pounds, 2, child.english)},
           "pounds"},
          {"Body Surface Area", Amount(area, 3), "square meters"},
          {"Usual Adult Dose", adultFigure, "Mg"},
          kit::BlueRule(),
          {"Child's Dose", childFigure, "Mg"},
      },
      {.labelWidth = 19});
}

// Mg/kg/day dosage.

void MgPerKgPerDayDosage() {
  const PatientWeight weight = EnterPatientWeight();
  const Real daily =
      entry::AskValue("Enter Total Daily Dosage of Drug in Mg/Kg/Day: ", Reader::kEntryLine);
  const auto doses = static_cast<long>(
      entry::AskValue({
                          .text = {},
                          .draw =
                              [] {
                                WriteAt(1, kit::kPromptRow,
                                        "[ Example:  q12h = 2; q8h = 3; q6h = 4 ]");
                                WriteAt(1, 1, "Enter Number of Divided Doses Per Day: ");
                              },
                          .reader = Reader::kDirectInteger,
                          .accepts = entry::bound::kWholeFromOne,
                      })
          .value);
  const Real totalPerDay = daily * weight.kilograms;
  const Real perDose = totalPerDay / static_cast<Real>(doses);

  kit::ShowResult(
      {
          {"Person's Weight", PatientWeightFigures(weight), "pounds"},
          {"Dosage of Drug", Typed(daily, 1), "Mg/Kg/Day"},
          {"Total Mg Per Day", Amount(totalPerDay, 0)},
          {"Number of Doses Per Day", Count(static_cast<Real>(doses))},
          kit::BlueRule(),
          {"Each Dose Will Be", Amount(perDose, 0), "Mg"},
      },
      {.labelWidth = 26});
}

// The conversions lead back to the main menu, not to this menu.
constexpr std::array<Choice<void (*)()>, 5> kMenu = {{
    {"1", 12, 3, "<1>  Solid", SolidDosage},
    {"2", 12, 5, "<2>  Liquid", LiquidDosage},
    {"3", 12, 7, "<3>  Children's Dosages", ChildrensDosage},
    {"4", 12, 9, "<4>  Drugs Administered in Mg/Kg/Day", MgPerKgPerDayDosage},
    {"5", 12, 11, "<5>  Conversions", conversions::ShowConversions},
}};

enum class WeightUnit { kKilograms, kPounds };
// Each key text lists both cases of its letter, so either one picks the same unit.
constexpr std::array<Choice<WeightUnit>, 2> kWeightUnits = {{
    {"Kk", 8, 3, "-- If <K>ilograms, press <K>", WeightUnit::kKilograms},
    {"Pp", 8, 5, "-- If <P>ounds, press <P>", WeightUnit::kPounds},
}};

}  // namespace

// Each calculation returns here and the menu is drawn afresh; a choice of none returns to the
// caller. The conversions are the exception: ShowConversions does not return, so choice 5 ends
// this loop for good.
void ShowDosageMenu() {
  for (;;) {
    DrawDosageMenu();
    const auto calculation = entry::ChooseOrNone(kMenu, entry::kUnderChoiceOrMainMenuBar);
    if (!calculation) return;
    // The calculations write from row 1 without clearing first, so the menu has to be gone before
    // they start.
    console::ClearScreen();
    (*calculation)();
  }
}

// Whichever unit is typed, both are filled in, so callers can calculate in kilograms and show
// either. typedInPounds is set only on the pounds path and records which figure is the original
// and which the converted one.
PatientWeight EnterPatientWeight() {
  PatientWeight weight;
  const WeightUnit unit = entry::Choose(
      kWeightUnits,
      entry::QuestionUnderChoiceBar("Is Patient's Weight in <K>ilograms or <P>ounds?"));
  if (unit == WeightUnit::kKilograms) {
    weight.kilograms =
        entry::AskValue("Enter Patient's Weight in Kilograms: ", Reader::kDirectReal);
    weight.pounds = weight.kilograms * kPoundsPerKilogram;
  } else {
    weight.pounds = entry::AskValue("Enter Patient's Weight in Pounds: ", Reader::kDirectReal);
    weight.kilograms = weight.pounds * kKilogramsPerPound;
    weight.typedInPounds = true;
  }
  // Callers put their next question on this screen and depend on its being empty.
  console::ClearScreen();
  return weight;
}

// Only the kilograms carry their unit here. The unit of the second figure comes from the result
// line that holds the pair, as "pounds" does in MgPerKgPerDayDosage.
screen_kit::TwoFigures PatientWeightFigures(const PatientWeight& weight) {
  return {OfPair(weight.kilograms, 2, !weight.typedInPounds), "Kg",
          OfPair(weight.pounds, 2, weight.typedInPounds)};
}

}  // namespace drug_dosages
