/*
 * Draws the main menu and runs the module whose digit is pressed, over and over until F10 ends the
 * program. RunProgram attaches the device before anything is drawn; each pass then draws the whole
 * screen, waits for a key and looks it up in kModules. A module comes back by returning or by
 * throwing entry::QuitToMainMenu, and both lead to a fresh drawing. DrawTitleBox and DrawChoices
 * leave their own colours in force, so DrawMainMenu sets white on black again after each.
 */
#include "shell/main_menu.h"

#include <array>
#include <cstdint>

#include "modules/modules.h"
#include "shell/kit/console.h"
#include "shell/kit/entry.h"
#include "shell/kit/screen_kit.h"

namespace main_menu {
namespace {

namespace kit = screen_kit;
namespace glyph = screen_kit::glyph;
using screen_kit::WriteAt;
using screen_kit::glyph::kDoubleVertical;

constexpr const char* kTitle = "Vireldon";
constexpr int kTitleBoxColumn = 24;
// The columns between the box's edges; it must match the length of SingleRule28, which draws the
// top and bottom.
constexpr int kTitleBoxWidth = 28;

// The modules, each run by its digit key. Adding a module is one line here.
using Module = void (*)();
// Drawing and key lookup both read this table, so a line's text and key stay together. The array
// size grows with a new line, and its row should lie within the blue block that DrawChoices paints
// on rows 14 to 20.
constexpr std::array<kit::Choice<Module>, 8> kModules = {{
    {"1", 9, 14, "<1>  Tally Intake & Output", intake_output::RunPatientCycle},
    {"2", 9, 16, "<2>  Drug Dosages", drug_dosages::ShowDosageMenu},
    {"3", 9, 18, "<3>  I.V. Flow Rates (Standard)", iv_standard::RunStandardFlowRates},
    {"4", 9, 20, "<4>  I.V. Flow Rates (Mcg/Kg/Min)", iv_mcg_kg_min::RunMcgKgMinFlowRates},
    {"5", 44, 14, "<5>  Conversions", conversions::ShowConversions},
    {"6", 44, 16, "<6>  Desirable Body Weight", body_weight::RunDesirableBodyWeight},
    {"7", 44, 18, "<7>  Enteral Feedings", enteral::RunEnteralFeedings},
    {"8", 44, 20, "<8>  Notes and Instructions", notes::ShowNotes},
}};

void DrawFrame() {
  const std::string side(1, kDoubleVertical);
  kit::WriteFramedRow(1, 1, glyph::kDoubleTopLeft, kit::DoubleRule78, glyph::kDoubleTopRight);
  for (int row = 2; row <= 23; ++row) {
    WriteAt(1, row, side);
    WriteAt(80, row, side);
  }
  kit::WriteFramedRow(1, 24, glyph::kDoubleBottomLeft, kit::DoubleRule78,
                      glyph::kDoubleBottomRight);
}

void DrawTitleBox() {
  kit::WhiteOnMagenta();
  const std::string inside(kTitleBoxWidth, ' ');
  kit::WriteFramedRow(kTitleBoxColumn, 3, glyph::kSingleTopLeft, kit::SingleRule28,
                      glyph::kSingleTopRight);
  for (int row = 4; row <= 6; ++row) kit::WriteBarredRow(kTitleBoxColumn, row, inside);
  kit::WriteFramedRow(kTitleBoxColumn, 7, glyph::kSingleBottomLeft, kit::SingleRule28,
                      glyph::kSingleBottomRight);
  const std::string title = kTitle;
  // Centres the title between the edges: 8 characters in 28 columns leave 10 on each side, so it
  // starts at 24 + 1 + 10 = 35 and "tm" follows at column 43, one row higher.
  const int titleColumn =
      kTitleBoxColumn + 1 + (kTitleBoxWidth - static_cast<int>(title.size())) / 2;
  WriteAt(titleColumn, 5, title);
  WriteAt(titleColumn + static_cast<int>(title.size()), 4, "tm");
}

void DrawChoices() {
  kit::YellowOnBlue();
  const std::string block(63, ' ');
  // The blank block goes first, since painting it after the choices would erase them.
  for (int row = 14; row <= 20; ++row) WriteAt(9, row, block);
  kit::WriteChoices(kModules);
  kit::WhiteOnRed();
  WriteAt(9, 22, block);
  WriteAt(11, 22, "             Utilities for Clinical Nurses                 ");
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
  // Catches the quit alone; any other exception passes on to the caller of RunProgram.
  try {
    module();
  } catch (const entry::QuitToMainMenu&) {
    // The user quit the module; the menu is drawn anew below.
  }
}

}  // namespace

void DrawMainMenu() {
  // A module may quit with any colours in force, so they are set before the screen is cleared.
  kit::WhiteOnBlack();
  console::ClearScreen();
  DrawFrame();
  DrawTitleBox();
  kit::WhiteOnBlack();
  WriteAt(32, 9, "Version 2.1E");
  DrawChoices();
  kit::WhiteOnBlack();
  // Written over the frame's bottom edge with WriteAt, because ShowPromptBar would clear the row
  // from column 1 and take the edge with it. WriteAt offers no keys, hence the separate call.
  WriteAt(15, 24, kit::kChoiceBarText);
  kit::OfferBarKeys(15, 24, kit::kChoiceBarText);
}

int RunProgram(console::Device& device) {
  console::Attach(device);
  // Set once, outside the loop, so a unit chosen in one module is still there in the next.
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
      } else if (const auto* choice = kit::FindChoice(kModules, key.code)) {
        console::SetMainMenuWaiting(false);
        RunModule(choice->value);
        // Leaves the inner loop, past the refusal signal, so that the menu is drawn again.
        break;
      }
      entry::Refuse(entry::Signal::kBell);
    }
  }
}

}  // namespace main_menu
