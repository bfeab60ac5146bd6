// The enteral feedings: how much water dilutes one can of a tube feeding to the
// chosen strength, then the calories a patient receives at a flow rate or in a
// volume. Every wrong key and refused amount sounds the tone, not the bell; a
// burst of wrong keys at a menu sounds it once.
#include <array>
#include <string>

#include "kit/console.h"
#include "kit/entry.h"
#include "kit/numbers.h"
#include "kit/screen_kit.h"
#include "modules/modules.h"

namespace enteral {
namespace {

namespace kit = screen_kit;
namespace glyph = screen_kit::glyph;
using entry::Signal;
using kit::ResultLine;
using numbers::Real;

constexpr Real kHoursPerDay = 24;

// A stock liquid: its calories per ml and the text shown for them.
struct Category {
  Real density;
  const char* text;
};

constexpr std::array<entry::Choice<Category>, 3> kCategories = {{
    {"1", 7, 4, "<1>  Any Liquid in which 1 ml = 1 calorie", {1, "1"}},
    {"2", 7, 8, "<2>  Any Liquid in which 1 ml = 1.25 calories", {1.25, "1.25"}},
    {"3", 7, 11, "<3>  Any Liquid in which 1 ml = 1.5 calories", {1.5, "1.5"}},
}};
// The lines under the choices that name the liquids of each.
constexpr std::array<kit::PlacedText, 4> kCategoryExamples = {{
    {12, 5, "such as ISOCAL (R), ENRICH (R),"},
    {12, 6, "OSMOLYTE (R), ENSURE (R)"},
    {12, 9, "such as ISOSOURCE (R)"},
    {12, 12, "such as ENSURE PLUS (R)"},
}};

// A strength: the factor on the calories, its text, and the water that brings
// one 240 ml can of stock to it (a fixed text; none at full strength).
struct Strength {
  Real factor;
  const char* text;
  const char* water;
};

// The 2/3 factor is the decimal 0.666667 as written, not two thirds.
constexpr std::array<entry::Choice<Strength>, 5> kStrengths = {{
    {"1", 7, 4, "<1>  Full Strength", {1, "Full", nullptr}},
    {"2", 7, 6, "<2>  3/4  Strength", {0.75, "3/4", "80"}},
    {"3", 7, 8, "<3>  2/3  Strength", {0.666667, "2/3", "120"}},
    {"4", 7, 10, "<4>  1/2  Strength", {0.5, "1/2", "240"}},
    {"5", 7, 12, "<5>  1/4  Strength", {0.25, "1/4", "720"}},
}};

// How the calories are worked out, or the way back to the main menu.
enum class Method { kFlowRate, kVolume, kQuit };
constexpr std::array<entry::Choice<Method>, 3> kMethods = {{
    {"1", 7, 4, "<1>  Using FLOW RATE in Milliliters Per Hour (ml/hr)", Method::kFlowRate},
    {"2", 7, 6, "<2>  Using SPECIFIC VOLUME in Milliliters    (ml)", Method::kVolume},
    {"Qq", 0, 0, "", Method::kQuit},  // named on the prompt bar
}};

constexpr const char* kChoiceBarText = "[ Press Key of Your Choice ]";
constexpr const char* kMethodBarText = "[ Press Key of Choice or <Q> to Return to Main Menu ]";

// Below the preparation line the method menu starts on this row.
constexpr int kMethodMenuRowAfterPreparation = 5;

// The module's own closing: one key, and the result stays on the screen until
// the main menu draws itself anew.
void ReturnToMainMenuBar() {
  kit::ShowPromptBar("[ Press Any Key to Return to Main Menu ]");
  console::GetKey();
}

Category ChooseCategory() {
  return entry::Choose(kCategories, {.question = "Choose Category of Supplemental / Tube Feeding:",
                                     .drawMore = [] { kit::WriteTexts(kCategoryExamples); },
                                     .bar = kChoiceBarText,
                                     .signal = Signal::kBeep});
}

Strength ChooseStrength() {
  return entry::Choose(kStrengths,
                       {.question = "Indicate Desired Concentration of Supplement / Feeding:",
                        .bar = kChoiceBarText,
                        .signal = Signal::kBeep});
}

// For every strength but full, the water to add, in white on red between two
// triangles, over the dashed rule. Returns the row the next text starts on.
int ShowPreparation(const Strength& strength) {
  console::ClearScreen();
  if (strength.water == nullptr) return 1;
  kit::WhiteOnRed();
  console::MoveCursor(1, 1);
  console::WriteText(glyph::kTriangleRight);
  console::WriteText(std::string(" To Prepare ") + strength.text + " Strength, Add " +
                     strength.water + " ml Water to one 240 ml Can of Liquid ");
  console::WriteText(glyph::kTriangleLeft);
  console::EndLine();
  kit::WhiteOnBlack();
  console::MoveCursor(1, 3);
  kit::WriteDashedRuleLine();
  return kMethodMenuRowAfterPreparation;
}

// The method menu, its first row on `top`; Q goes back to the main menu.
Method ChooseMethod(int top) {
  const Method method =
      entry::Choose(kMethods, {.question = "To calculate CALORIES in this mixed solution:",
                               .bar = kMethodBarText,
                               .signal = Signal::kBeep,
                               .rowsDown = top - 1,
                               .keepsScreen = true});
  if (method == Method::kQuit) entry::Quit();
  return method;
}

// A volume or flow rate: 0 gives no calories, but a negative amount has no
// meaning, so it is refused like text that is not a number.
Real AskAmount(const char* prompt) {
  return entry::AskValue(prompt, entry::Reader::kDirectReal, entry::bound::kZeroOrMore,
                         Signal::kBeep);
}

// The two result screens align their values in one column, that of the volume
// screen's longest label.
constexpr kit::ResultLayout kResultLayout{.closing = ReturnToMainMenuBar, .labelWidth = 33};

void ShowVolumeCalories(const Category& category, const Strength& strength) {
  const Real volume =
      AskAmount("Enter Specific VOLUME of Liquid that Patient is to Receive (in ml): ");
  const Real calories = (volume * category.density) * strength.factor;
  kit::ShowResult(
      {
          ResultLine{"Calorie Content of Stock Liquid", category.text, "cal/ml"},
          ResultLine{"Strength", strength.text},
          ResultLine{"Volume Patient is to Receive", kit::Typed(volume, 0), "ml"},
          kit::DashedRule(),
          ResultLine{"Total Calories in Desired Volume", kit::Count(calories)},
      },
      kResultLayout);
}

void ShowDailyCalories(const Category& category, const Strength& strength) {
  const Real flowRate = AskAmount("Enter FLOW RATE that Feeding is to Run (in ml/hr): ");
  const Real dailyVolume = flowRate * kHoursPerDay;
  const Real calories = (dailyVolume * category.density) * strength.factor;
  kit::ShowResult(
      {
          ResultLine{"Calorie Content of Stock Liquid", category.text, "cal/ml"},
          ResultLine{"Strength", strength.text},
          ResultLine{"Flow Rate", kit::Typed(flowRate, 0), "ml/hr"},
          ResultLine{"Volume Per 24 Hours", kit::Amount(dailyVolume, 0), "ml"},
          kit::DashedRule(),
          // Calories are counted whole.
          ResultLine{"Calories Per 24 Hours", kit::Count(calories)},
      },
      kResultLayout);
}

}  // namespace

void RunEnteralFeedings() {
  console::ClearScreen();
  console::BrightenForeground();
  const Category category = ChooseCategory();
  const Strength strength = ChooseStrength();
  const int methodTop = ShowPreparation(strength);
  if (ChooseMethod(methodTop) == Method::kFlowRate) {
    ShowDailyCalories(category, strength);
  } else {
    ShowVolumeCalories(category, strength);
  }
}

}  // namespace enteral
