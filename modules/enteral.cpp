// The enteral feedings: how much water dilutes one can of a tube feeding to the
// chosen strength, then the calories a patient receives at a flow rate or in a
// volume. Every wrong key and refused amount sounds the tone, not the bell; a
// burst of wrong keys at a menu sounds it once.
#include <array>
#include <span>
#include <string>

#include "modules/modules.h"
#include "shell/console.h"
#include "shell/entry.h"
#include "shell/screen_kit.h"

namespace enteral {
namespace {

namespace kit = screen_kit;
namespace glyph = screen_kit::glyph;
using entry::Real;
using entry::Signal;
using kit::ResultLine;

constexpr Real kHoursPerDay = 24;

// A stock liquid: its calories per ml and the text shown for them.
struct Category {
  char key;
  Real density;
  const char* text;
};

constexpr std::array<Category, 3> kCategories = {{
    {'1', 1, "1"},
    {'2', 1.25, "1.25"},
    {'3', 1.5, "1.5"},
}};

constexpr std::array<kit::PlacedText, 8> kCategoryMenu = {{
    {1, 1, "Choose Category of Supplemental / Tube Feeding:"},
    {7, 4, "<1>  Any Liquid in which 1 ml = 1 calorie"},
    {12, 5, "such as ISOCAL (R), ENRICH (R),"},
    {12, 6, "OSMOLYTE (R), ENSURE (R)"},
    {7, 8, "<2>  Any Liquid in which 1 ml = 1.25 calories"},
    {12, 9, "such as ISOSOURCE (R)"},
    {7, 11, "<3>  Any Liquid in which 1 ml = 1.5 calories"},
    {12, 12, "such as ENSURE PLUS (R)"},
}};

// A strength: the factor on the calories, its text, and the water that brings
// one 240 ml can of stock to it (a fixed text; none at full strength).
struct Strength {
  char key;
  Real factor;
  const char* text;
  const char* water;
};

// The 2/3 factor is the decimal 0.666667 as written, not two thirds.
constexpr std::array<Strength, 5> kStrengths = {{
    {'1', 1, "Full", nullptr},
    {'2', 0.75, "3/4", "80"},
    {'3', 0.666667, "2/3", "120"},
    {'4', 0.5, "1/2", "240"},
    {'5', 0.25, "1/4", "720"},
}};

constexpr std::array<kit::PlacedText, 6> kStrengthMenu = {{
    {1, 1, "Indicate Desired Concentration of Supplement / Feeding:"},
    {7, 4, "<1>  Full Strength"},
    {7, 6, "<2>  3/4  Strength"},
    {7, 8, "<3>  2/3  Strength"},
    {7, 10, "<4>  1/2  Strength"},
    {7, 12, "<5>  1/4  Strength"},
}};

constexpr std::array<kit::PlacedText, 3> kMethodMenu = {{
    {1, 1, "To calculate CALORIES in this mixed solution:"},
    {7, 4, "<1>  Using FLOW RATE in Milliliters Per Hour (ml/hr)"},
    {7, 6, "<2>  Using SPECIFIC VOLUME in Milliliters    (ml)"},
}};

constexpr const char* kChoiceBarText = "[ Press Key of Your Choice ]";
constexpr const char* kMethodBarText = "[ Press Key of Choice or <Q> to Return to Main Menu ]";

// Below the preparation line the method menu starts on this row.
constexpr int kMethodMenuRowAfterPreparation = 5;

const std::string kDashedRule(78, '-');

// Draws a menu with its first row on `top`, every row moved down together, and
// its prompt bar.
void DrawMenu(std::span<const kit::PlacedText> lines, int top, const char* bar) {
  kit::WriteTexts(lines, top - 1);
  kit::ShowPromptBar(bar);
}

// The dashed rule in light grey at the cursor, then the cursor to the next row.
void WriteDashedRuleLine() {
  console::DimForeground();
  console::WriteText(kDashedRule);
  console::EndLine();
  console::BrightenForeground();
}

ResultLine DashedRule() { return ResultLine::Rule(WriteDashedRuleLine); }

// The module's own closing: one key, and the result stays on the screen until
// the main menu draws itself anew.
void ReturnToMainMenuBar() {
  kit::ShowPromptBar("[ Press Any Key to Return to Main Menu ]");
  console::GetKey();
}

const Category& ChooseCategory() {
  DrawMenu(kCategoryMenu, 1, kChoiceBarText);
  const char key = static_cast<char>(entry::ReadChoice("123", Signal::kBeep));
  return kCategories[static_cast<std::size_t>(key - '1')];
}

const Strength& ChooseStrength() {
  console::ClearScreen();
  DrawMenu(kStrengthMenu, 1, kChoiceBarText);
  const char key = static_cast<char>(entry::ReadChoice("12345", Signal::kBeep));
  return kStrengths[static_cast<std::size_t>(key - '1')];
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
  WriteDashedRuleLine();
  return kMethodMenuRowAfterPreparation;
}

// "1" flow rate, "2" specific volume; "Q" or "q" goes back to the main menu.
char ChooseMethod(int top) {
  DrawMenu(kMethodMenu, top, kMethodBarText);
  const char key = static_cast<char>(entry::ReadChoice("12Qq", Signal::kBeep));
  if (key == 'Q' || key == 'q') throw entry::QuitToMainMenu{};
  return key;
}

// A volume or flow rate: 0 gives no calories, but a negative amount has no
// meaning, so it is refused like text that is not a number.
Real AskAmount(const char* prompt) {
  return entry::AskValue(prompt, entry::Reader::kDirectReal, entry::bound::ZeroOrMore,
                         Signal::kBeep);
}

kit::Figure Whole(Real value) { return kit::Figure{value, 0}; }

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
          ResultLine{"Volume Patient is to Receive", Whole(volume), "ml"},
          DashedRule(),
          ResultLine{"Total Calories in Desired Volume", Whole(calories)},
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
          ResultLine{"Flow Rate", Whole(flowRate), "ml/hr"},
          ResultLine{"Volume Per 24 Hours", Whole(dailyVolume), "ml"},
          DashedRule(),
          ResultLine{"Calories Per 24 Hours", Whole(calories)},
      },
      kResultLayout);
}

}  // namespace

void RunEnteralFeedings() {
  console::ClearScreen();
  console::BrightenForeground();
  const Category& category = ChooseCategory();
  const Strength& strength = ChooseStrength();
  const int methodTop = ShowPreparation(strength);
  if (ChooseMethod(methodTop) == '1') {
    ShowDailyCalories(category, strength);
  } else {
    ShowVolumeCalories(category, strength);
  }
}

}  // namespace enteral
