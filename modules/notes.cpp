// The notes: what each module does, how to print a screen, and a disclaimer.
#include <algorithm>
#include <array>
#include <span>
#include <string>

#include "kit/console.h"
#include "kit/screen_kit.h"
#include "modules/modules.h"
#include "modules/table.h"

namespace notes {
namespace {

// The first line counts the calculation modules of the table.
constexpr auto kCalculationModules =
    std::count_if(modules::kTable.begin(), modules::kTable.end(),
                  [](const modules::Row& module) { return module.calculation; });

// The number follows the table at compile time, but the module paragraphs below are fixed text, so
// a change to the table's rows or their order has to be matched there by hand. The sentence breaks
// off here and is finished by the first entry of kPageOneAfterTheCount.
std::string CountOfModules() {
  return "Vireldon (tm) consists of " + std::to_string(kCalculationModules) +
         " modules that nurses in clinical practice";
}

// The declared size has to equal the number of lines: one text too many does not compile, while
// one too few leaves a null pointer at the end for WriteLines to pass on.
constexpr std::array<const char*, 14> kPageOneAfterTheCount = {
    "and nursing students will find useful.",
    "",
    "Module 1 facilitates speedy and accurate tallying of intake-and-output",
    "(\"I & O\") sheets.",
    "",
    "Module 2 makes short work of all sorts of drug dosage calculations:  solid",
    "and liquid forms, children's dosages using the body surface area method,",
    "and individual doses of drugs that are administered in mg/kg/day.",
    "",
    "Module 3 computes I.V. flow rates using standard solutions and administration",
    "sets.",
    "",
    "Module 4 calculates I.V. flow rates for solutions of drugs that are ordered",
    "in mcg/kg/min such as are frequently given in critical care units.",
};

constexpr std::array<const char*, 10> kPageTwo = {
    "Module 5 instantly displays all of the conversions for temperature, weight,",
    "and volume that nurses use every day.",
    "",
    "Module 6 determines desirable body weight for a person's sex and height.",
    "",
    "Module 7 tells the nurse how to mix tube feedings and then calculates their",
    "total volume and calories.",
    "",
    "If you have a printer connected, you can obtain a print-out of any screen",
    "in the program by pressing the <Shift> and <PrtSc> keys simultaneously.",
};

constexpr std::array<const char*, 4> kDisclaimer = {
    "Calenrow offers no warranty as to accuracy or suitability of this program",
    "for any particular purpose.  Users accept the program \"as is\" and assume all",
    "responsibility for outcomes in connection with its use.  Informed clinical",
    "judgment must always supersede suggestions made by any computer program.",
};

// One text per row from the cursor's row down, each from column 1.
void WriteLines(std::span<const char* const> lines) {
  for (const char* line : lines) {
    console::WriteText(line);
    // The last text ends its line too, so the cursor is left on the row below the block.
    console::EndLine();
  }
}

}  // namespace

void ShowNotes() {
  console::ClearScreen();
  console::WriteText(CountOfModules());
  // Without this the first text of the array would run on in the row of the count.
  console::EndLine();
  WriteLines(kPageOneAfterTheCount);
  screen_kit::PressAnyKeyBar();
  // Nothing here clears the screen or places the cursor, so page two starts wherever
  // PressAnyKeyBar leaves it.
  WriteLines(kPageTwo);
  screen_kit::PressAnyKeyBar();
  console::MoveCursor(32, 1);
  console::WriteText("DISCLAIMER");
  // Column 1, row 3: row 2 stays free under the heading, and the four lines take rows 3 to 6.
  console::MoveCursor(1, 3);
  WriteLines(kDisclaimer);
  screen_kit::PressAnyKeyBar();
}

}  // namespace notes
