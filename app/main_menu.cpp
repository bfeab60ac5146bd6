#include "app/main_menu.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "kit/console.h"
#include "kit/entry.h"
#include "kit/screen_kit.h"
#include "modules/modules.h"

namespace main_menu {
namespace {

namespace kit = screen_kit;
namespace glyph = screen_kit::glyph;
using screen_kit::WriteAt;

constexpr const char* kTitle = "Vireldon";
constexpr int kTitleBoxColumn = 24;
constexpr int kTitleBoxWidth = 28;

// The modules, each run by its digit key. Adding a module is one line here;
// the blue block and the red strip below take their rows from these lines.
constexpr std::array<entry::Choice<Module>, 8> kModules = {{
    {"1", 9, 14, "<1>  Tally Intake & Output", intake_output::RunPatientCycle},
    {"2", 9, 16, "<2>  Drug Dosages", drug_dosages::ShowDosageMenu},
    {"3", 9, 18, "<3>  I.V. Flow Rates (Standard)", iv_standard::RunStandardFlowRates},
    {"4", 9, 20, "<4>  I.V. Flow Rates (Mcg/Kg/Min)", iv_mcg_kg_min::RunMcgKgMinFlowRates},
    {"5", 44, 14, "<5>  Conversions", conversions::ShowConversions},
    {"6", 44, 16, "<6>  Desirable Body Weight", body_weight::RunDesirableBodyWeight},
    {"7", 44, 18, "<7>  Enteral Feedings", enteral::RunEnteralFeedings},
    {"8", 44, 20, "<8>  Notes and Instructions", notes::ShowNotes},
}};

// Where the choices stand: on a blue block over these columns, from the row of
// the first choice to the row of the last, and, a row below the block, the
// red strip with the program's tag line.
struct ChoiceArea {
  int column;
  int width;
  int stripRowsBelow;
  int tagColumn;
  const char* tag;
};
constexpr ChoiceArea kChoiceArea = {9, 63, 2, 11,
                                    "             Utilities for Clinical Nurses                 "};
// The choices stand between the version line and the frame's bottom line.
constexpr int kVersionRow = 9;
constexpr int kLastRowInsideFrame = 23;

constexpr int FirstChoiceRow() {
  int row = kModules[0].row;
  for (const auto& module : kModules) row = std::min(row, module.row);
  return row;
}
constexpr int LastChoiceRow() {
  int row = kModules[0].row;
  for (const auto& module : kModules) row = std::max(row, module.row);
  return row;
}
constexpr int StripRow() { return LastChoiceRow() + kChoiceArea.stripRowsBelow; }

constexpr bool ChoicesFitTheBlock() {
  for (const auto& module : kModules) {
    if (module.column < kChoiceArea.column || module.column + static_cast<int>(module.text.size()) >
                                                  kChoiceArea.column + kChoiceArea.width) {
      return false;
    }
  }
  return true;
}
static_assert(ChoicesFitTheBlock(), "a main menu line must stand inside the blue block's columns");
static_assert(FirstChoiceRow() > kVersionRow && StripRow() <= kLastRowInsideFrame,
              "the red strip lies two rows below the last main menu line and must stay inside "
              "the frame: with more lines, start them higher");

void DrawFrame() {
  kit::DrawBox({.left = 1, .top = 1, .right = 80, .bottom = 24, .lines = kit::BoxLines::kDouble});
}

void DrawTitleBox() {
  kit::WhiteOnMagenta();
  kit::DrawBox({.left = kTitleBoxColumn,
                .top = 3,
                .right = kTitleBoxColumn + kTitleBoxWidth + 1,
                .bottom = 7});
  const std::string title = kTitle;
  const int titleColumn =
      kTitleBoxColumn + 1 + (kTitleBoxWidth - static_cast<int>(title.size())) / 2;
  WriteAt(titleColumn, 5, title);
  WriteAt(titleColumn + static_cast<int>(title.size()), 4, "tm");
}

void DrawChoices() {
  kit::YellowOnBlue();
  const std::string block(static_cast<std::size_t>(kChoiceArea.width), ' ');
  for (int row = FirstChoiceRow(); row <= LastChoiceRow(); ++row) {
    WriteAt(kChoiceArea.column, row, block);
  }
  entry::WriteChoices(kModules);
  kit::WhiteOnRed();
  WriteAt(kChoiceArea.column, StripRow(), block);
  WriteAt(kChoiceArea.tagColumn, StripRow(), kChoiceArea.tag);
}

// F10: a black screen, light grey on black in force, the cursor on row 12.
void LeaveProgram() {
  console::ClearScreen();
  kit::WhiteOnBlack();
  console::DimForeground();
  console::MoveCursor(1, 12);
  console::Flush();
}

void RunModule(Module module) {
  try {
    module();
  } catch (const entry::QuitToMainMenu&) {
    // The user quit the module; the menu is drawn anew below.
  }
}

}  // namespace

std::span<const entry::Choice<Module>> Modules() { return kModules; }

void DrawMainMenu() {
  kit::WhiteOnBlack();
  console::ClearScreen();
  DrawFrame();
  DrawTitleBox();
  kit::WhiteOnBlack();
  WriteAt(32, 9, "Version 2.1E");
  DrawChoices();
  kit::WhiteOnBlack();
  WriteAt(15, 24, kit::kChoiceBarText);
  kit::OfferBarKeys(15, 24, kit::kChoiceBarText);
}

int RunProgram(console::Device& device) {
  console::Attach(device);
  kit::DoseUnit() = "XXXXX";
  for (;;) {
    DrawMainMenu();
    console::SetMainMenuWaiting(true);
    console::DiscardWaitingKeys();
    for (;;) {
      const console::KeyCode key = console::GetKey();
      if (key.code == 0) {
        // An extended key: its scan code comes with it, and only F10 means anything.
        if (console::GetKey().code == console::scan::F10) {
          LeaveProgram();
          return 0;
        }
      } else if (const auto* choice = entry::FindChoice(kModules, key.code)) {
        console::SetMainMenuWaiting(false);
        RunModule(choice->value);
        break;
      }
      entry::Refuse(entry::Signal::kBell);
    }
  }
}

}  // namespace main_menu
