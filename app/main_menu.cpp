#include "app/main_menu.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "kit/console.h"
#include "kit/entry.h"
#include "kit/screen_kit.h"
#include "modules/table.h"

namespace main_menu {
namespace {

namespace kit = screen_kit;
namespace glyph = screen_kit::glyph;
using screen_kit::WriteAt;

constexpr const char* kTitle = "Vireldon";
constexpr int kTitleBoxColumn = 24;
constexpr int kTitleBoxWidth = 28;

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

// One line for each module of the table (modules/table.cmake), in its order:
// down the first column, then down the second, two rows apart, the columns
// ending on the same row. So the rows the lines take follow from the number
// of modules, and a module more starts them higher.
constexpr std::array kChoiceColumns = {9, 44};
constexpr int kLastChoiceRow = 20;
constexpr int kRowsApart = 2;
constexpr std::size_t kModuleCount = modules::kTable.size();
constexpr std::size_t kLinesPerColumn =
    (kModuleCount + kChoiceColumns.size() - 1) / kChoiceColumns.size();
constexpr int kFirstChoiceRow =
    kLastChoiceRow - kRowsApart * (static_cast<int>(kLinesPerColumn) - 1);
constexpr int kStripRow = kLastChoiceRow + kChoiceArea.stripRowsBelow;

constexpr int ColumnOf(std::size_t index) { return kChoiceColumns.at(index / kLinesPerColumn); }
constexpr int RowOf(std::size_t index) {
  return kFirstChoiceRow + kRowsApart * static_cast<int>(index % kLinesPerColumn);
}

// What the menu takes of each row of the table, taken when the program is
// compiled: the program then holds no other words of the table (those of the
// help, the manual page and the packages), which the browser page would
// otherwise carry for nothing.
struct MenuRow {
  std::string_view key;
  std::string_view title;
  Module entry = nullptr;
};
constexpr auto kMenuRows = [] {
  std::array<MenuRow, kModuleCount> rows{};
  for (std::size_t i = 0; i < kModuleCount; ++i) {
    const modules::Row& module = modules::kTable.at(i);
    rows.at(i) = {module.key, module.title, module.entry};
  }
  return rows;
}();

// A module's line: its key in angle brackets, two spaces, its title.
constexpr std::string_view kKeyOpen = "<";
constexpr std::string_view kKeyClose = ">  ";
std::string LineOf(const MenuRow& module) {
  std::string line;
  line.append(kKeyOpen).append(module.key).append(kKeyClose).append(module.title);
  return line;
}

constexpr bool ChoicesFitTheBlock() {
  for (std::size_t i = 0; i < kModuleCount; ++i) {
    const modules::Row& module = modules::kTable.at(i);
    const std::size_t width =
        kKeyOpen.size() + module.key.size() + kKeyClose.size() + module.title.size();
    if (ColumnOf(i) < kChoiceArea.column ||
        ColumnOf(i) + static_cast<int>(width) > kChoiceArea.column + kChoiceArea.width) {
      return false;
    }
  }
  return true;
}
constexpr bool EachModuleHasADigitKeyOfItsOwn() {
  for (std::size_t i = 0; i < kModuleCount; ++i) {
    const std::string_view key = modules::kTable.at(i).key;
    if (key.size() != 1 || key[0] != static_cast<char>('1' + i)) return false;
  }
  return true;
}
static_assert(EachModuleHasADigitKeyOfItsOwn(), "the modules' keys are the digits 1 to 9 in order");
static_assert(ChoicesFitTheBlock(), "a main menu line must stand inside the blue block's columns");
static_assert(kFirstChoiceRow > kVersionRow && kStripRow <= kLastRowInsideFrame,
              "the main menu lines must stand below the version line: the table has more "
              "modules than the two columns hold");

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
  for (int row = kFirstChoiceRow; row <= kLastChoiceRow; ++row) {
    WriteAt(kChoiceArea.column, row, block);
  }
  entry::WriteChoices(Modules());
  kit::WhiteOnRed();
  WriteAt(kChoiceArea.column, kStripRow, block);
  WriteAt(kChoiceArea.tagColumn, kStripRow, kChoiceArea.tag);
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

std::span<const entry::Choice<Module>> Modules() {
  // Made once: the lines' texts, then the choices, whose texts are views of them.
  static const auto texts = [] {
    std::array<std::string, kModuleCount> made;
    for (std::size_t i = 0; i < kModuleCount; ++i) made.at(i) = LineOf(kMenuRows.at(i));
    return made;
  }();
  static const auto choices = [] {
    std::array<entry::Choice<Module>, kModuleCount> made;
    for (std::size_t i = 0; i < kModuleCount; ++i) {
      const MenuRow& module = kMenuRows.at(i);
      made.at(i) = {module.key, ColumnOf(i), RowOf(i), texts.at(i), module.entry};
    }
    return made;
  }();
  return choices;
}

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
    console::SetWayOut(console::Key{0, console::scan::F10});
    console::DiscardWaitingKeys();
    for (;;) {
      const console::KeyCode key = console::GetKey();
      if (key.code == 0) {
        // An extended key: its scan code comes with it, and only F10 means anything.
        if (console::GetKey().code == console::scan::F10) {
          LeaveProgram();
          return 0;
        }
      } else if (const auto* choice = entry::FindChoice(Modules(), key.code)) {
        console::SetWayOut(std::nullopt);
        RunModule(choice->value);
        break;
      }
      entry::Refuse(entry::Signal::kBell);
    }
  }
}

}  // namespace main_menu
