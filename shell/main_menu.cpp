#include "shell/main_menu.h"

#include <array>
#include <cstdint>

#include "modules/modules.h"
#include "shell/console.h"
#include "shell/screen_kit.h"

namespace main_menu {
namespace {

namespace kit = screen_kit;
using screen_kit::WriteAt;
using screen_kit::glyph::kDoubleVertical;

std::string doseUnit;

constexpr const char* kTitle = "Vireldon";
constexpr int kTitleBoxColumn = 24;
constexpr int kTitleBoxWidth = 28;

struct MenuLine {
  int column;
  int row;
  const char* text;
};

constexpr std::array<MenuLine, 8> kChoices = {{
    {9, 14, "<1>  Tally Intake & Output"},
    {44, 14, "<5>  Conversions"},
    {9, 16, "<2>  Drug Dosages"},
    {44, 16, "<6>  Desirable Body Weight"},
    {9, 18, "<3>  I.V. Flow Rates (Standard)"},
    {44, 18, "<7>  Enteral Feedings"},
    {9, 20, "<4>  I.V. Flow Rates (Mcg/Kg/Min)"},
    {44, 20, "<8>  Notes and Instructions"},
}};

// What each digit key runs; an empty slot is a module not yet in the program,
// whose key is refused like any other.
using Module = void (*)();
constexpr std::array<Module, 8> kModules = {
    intake_output::RunPatientCycle,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    notes::ShowNotes,
};

void DrawFrame() {
  const std::string side(1, kDoubleVertical);
  WriteAt(1, 1, kit::glyph::kDoubleTopLeft + kit::DoubleRule78 + kit::glyph::kDoubleTopRight);
  for (int row = 2; row <= 23; ++row) {
    WriteAt(1, row, side);
    WriteAt(80, row, side);
  }
  WriteAt(1, 24,
          kit::glyph::kDoubleBottomLeft + kit::DoubleRule78 + kit::glyph::kDoubleBottomRight);
}

void DrawTitleBox() {
  kit::WhiteOnMagenta();
  const std::string inside(kTitleBoxWidth, ' ');
  const std::string side(1, kit::glyph::kSingleVertical);
  WriteAt(kTitleBoxColumn, 3,
          kit::glyph::kSingleTopLeft + kit::SingleRule28 + kit::glyph::kSingleTopRight);
  for (int row = 4; row <= 6; ++row) WriteAt(kTitleBoxColumn, row, side + inside + side);
  WriteAt(kTitleBoxColumn, 7,
          kit::glyph::kSingleBottomLeft + kit::SingleRule28 + kit::glyph::kSingleBottomRight);
  const std::string title = kTitle;
  const int titleColumn =
      kTitleBoxColumn + 1 + (kTitleBoxWidth - static_cast<int>(title.size())) / 2;
  WriteAt(titleColumn, 5, title);
  WriteAt(titleColumn + static_cast<int>(title.size()), 4, "tm");
}

void DrawChoices() {
  kit::YellowOnBlue();
  const std::string block(63, ' ');
  for (int row = 14; row <= 20; ++row) WriteAt(9, row, block);
  for (const MenuLine& line : kChoices) WriteAt(line.column, line.row, line.text);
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
  try {
    module();
  } catch (const QuitToMainMenu&) {
    // The user quit the module; the menu is drawn anew below.
  }
}

}  // namespace

std::string& DoseUnit() { return doseUnit; }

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
}

int RunProgram(console::Device& device) {
  console::Attach(device);
  doseUnit = "XXXXX";
  for (;;) {
    DrawMainMenu();
    console::DiscardWaitingKeys();
    for (;;) {
      const console::KeyCode key = console::GetKey();
      if (key.code == 0) {
        // An extended key: its scan code comes with it, and only F10 means anything.
        if (console::GetKey().code == console::scan::F10) {
          LeaveProgram();
          return 0;
        }
      } else if (key.code >= '1' && key.code <= '8' && kModules[key.code - '1'] != nullptr) {
        RunModule(kModules[key.code - '1']);
        break;
      }
      console::WriteText('\a');
    }
  }
}

}  // namespace main_menu
