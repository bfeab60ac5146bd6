// The main menu: its screen, its keys and the exit.
#include "app/main_menu.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "kit/console.h"
#include "scripted_console.h"

namespace {

using console::Attribute;
using console::MakeAttribute;
using script::FrameRow;

using script::kWhiteOnBlack;
using script::kWhiteOnMagenta;
using script::kWhiteOnRed;
using script::kYellowOnBlue;

using script::kChoiceBar;
using script::RowOf;

const std::string kSide = "\xBA";
const std::string kBoxInside = "\xB3" + std::string(28, ' ') + "\xB3";
const std::string kBlock(63, ' ');

std::vector<std::string> ExpectedMainMenu() {
  std::vector<std::string> rows(26);  // rows[1] to rows[25]
  for (int r = 2; r <= 23; ++r) rows[r] = RowOf({{1, kSide}, {80, kSide}});
  rows[1] = "\xC9" + std::string(78, '\xCD') + "\xBB";
  rows[3] = RowOf({{1, kSide}, {24, "\xDA" + std::string(28, '\xC4') + "\xBF"}, {80, kSide}});
  rows[4] = RowOf({{1, kSide}, {24, kBoxInside}, {43, "tm"}, {80, kSide}});
  rows[5] = RowOf({{1, kSide}, {24, kBoxInside}, {35, "Vireldon"}, {80, kSide}});
  rows[6] = RowOf({{1, kSide}, {24, kBoxInside}, {80, kSide}});
  rows[7] = RowOf({{1, kSide}, {24, "\xC0" + std::string(28, '\xC4') + "\xD9"}, {80, kSide}});
  rows[9] = RowOf({{1, kSide}, {32, "Version 2.1E"}, {80, kSide}});
  rows[14] =
      RowOf({{1, kSide}, {9, "<1>  Tally Intake & Output"}, {44, "<5>  Conversions"}, {80, kSide}});
  rows[16] = RowOf(
      {{1, kSide}, {9, "<2>  Drug Dosages"}, {44, "<6>  Desirable Body Weight"}, {80, kSide}});
  rows[18] = RowOf({{1, kSide},
                    {9, "<3>  I.V. Flow Rates (Standard)"},
                    {44, "<7>  Enteral Feedings"},
                    {80, kSide}});
  rows[20] = RowOf({{1, kSide},
                    {9, "<4>  I.V. Flow Rates (Mcg/Kg/Min)"},
                    {44, "<8>  Notes and Instructions"},
                    {80, kSide}});
  rows[22] = RowOf({{1, kSide}, {24, "Utilities for Clinical Nurses"}, {80, kSide}});
  rows[24] = "\xC8" + std::string(78, '\xCD') + "\xBC";
  rows[24].replace(14, 52, kChoiceBar);
  rows[25] = std::string(80, ' ');
  return rows;
}

Attribute ExpectedAttribute(int column, int row) {
  if (row >= 3 && row <= 7 && column >= 24 && column <= 53) return kWhiteOnMagenta;
  if (row >= 14 && row <= 20 && column >= 9 && column <= 71) return kYellowOnBlue;
  if (row == 22 && column >= 9 && column <= 71) return kWhiteOnRed;
  return kWhiteOnBlack;
}

void ExpectMainMenu(const console::Frame& frame) {
  const std::vector<std::string> rows = ExpectedMainMenu();
  for (int r = 1; r <= 25; ++r) EXPECT_EQ(FrameRow(frame, r), rows[r]) << "row " << r;
  int wrongColours = 0;
  for (int r = 1; r <= 25; ++r) {
    for (int c = 1; c <= 80; ++c) {
      if (frame.At(c, r).attribute != ExpectedAttribute(c, r)) {
        if (++wrongColours < 5) ADD_FAILURE() << "colour at column " << c << ", row " << r;
      }
    }
  }
  EXPECT_EQ(wrongColours, 0);
}

TEST(MainMenu, DrawsTheWholeScreen) {
  script::ScriptedConsole keys;
  keys.LastScreen();
  ASSERT_EQ(keys.Frames().size(), 1u);
  const console::Frame& menu = keys.Frames().front();
  ExpectMainMenu(menu);
  EXPECT_EQ(menu.cursorColumn, 67);  // after the prompt text
  EXPECT_EQ(menu.cursorRow, 24);
  EXPECT_EQ(console::CurrentAttribute(), kWhiteOnBlack);
}

TEST(MainMenu, EveryKeyThatIsNotAChoiceRingsOnceAndTheMenuWaits) {
  const std::vector<console::Key> refused = {
      script::Char('a'), script::Char('Q'), script::Char('0'), script::Char('9'),    script::kEnter,
      script::kEscape,   script::kCtrlC,    script::F(1),      script::F(12),        script::kUp,
      script::kPageDown, script::Alt('x'),  script::Alt('n'),  script::Char('\xE9'),
  };
  for (const console::Key key : refused) {
    script::ScriptedConsole keys;
    keys.Press(key).LastScreen();
    EXPECT_EQ(keys.Bells(), 1) << "code " << int{key.code} << " scan " << int{key.scan};
    EXPECT_TRUE(keys.ScriptUsedUp());
    EXPECT_EQ(keys.Frames().size(), 2u);  // not redrawn: one frame per wait
    EXPECT_EQ(FrameRow(keys.Frames().back(), 24), FrameRow(keys.Frames().front(), 24));
  }
}

TEST(MainMenu, F10EndsTheProgramOnABlackScreenInLightGrey) {
  script::ScriptedConsole keys;
  keys.Press(script::F(10));
  EXPECT_EQ(script::RunProgram(keys), 0);
  const console::Frame& last = keys.Frames().back();
  for (int r = 1; r <= 25; ++r) EXPECT_EQ(script::Trimmed(FrameRow(last, r)), "");
  EXPECT_EQ(last.At(40, 12).attribute, kWhiteOnBlack);  // cleared before the dimming
  EXPECT_EQ(console::CurrentAttribute(), MakeAttribute(7, 0));
  EXPECT_EQ(last.cursorColumn, 1);
  EXPECT_EQ(last.cursorRow, 12);
  EXPECT_EQ(keys.Bells(), 0);
}

TEST(MainMenu, KeysTypedAheadAreDroppedWhenTheMenuIsDrawnAgain) {
  script::ScriptedConsole keys;
  // "8" opens the notes, a b c turn its three pages, and "x" was typed ahead of
  // the menu's redraw, so it is dropped; "y", typed once the menu stands, rings.
  keys.TypeAhead("8abcx").TypeAhead("y");
  const console::Frame& menu = keys.LastScreen();
  EXPECT_EQ(keys.Bells(), 1);
  ExpectMainMenu(menu);
}

TEST(MainMenu, AScanCodeLeftPendingByAModuleIsDropped) {
  script::ScriptedConsole keys;
  // F1's scan code at the last notes page would otherwise ring at the menu.
  keys.Press(script::Char('8')).Press(script::kEnter).Press(script::kEnter).Press(script::F(1));
  const console::Frame& menu = keys.LastScreen();
  EXPECT_EQ(keys.Bells(), 0);
  ExpectMainMenu(menu);
}

TEST(MainMenu, EveryChoiceStandsAtItsRowAndColumnAndRunsItsModule) {
  const console::Frame menu = script::ScriptedConsole().LastScreen();
  for (const auto& module : main_menu::Modules()) {
    SCOPED_TRACE(std::string(module.text));
    ASSERT_FALSE(module.text.empty());
    EXPECT_EQ(script::Text(menu, module.column, module.row, static_cast<int>(module.text.size())),
              module.text);
    for (int column = module.column; column < module.column + static_cast<int>(module.text.size());
         ++column) {
      EXPECT_EQ(menu.At(column, module.row).attribute, kYellowOnBlue) << column;
    }
    script::ScriptedConsole keys;
    const console::Frame& opened = keys.Press(script::Char(module.keys[0])).LastScreen();
    EXPECT_FALSE(script::OnMainMenu(opened));
    EXPECT_EQ(keys.Bells(), 0);
  }
}

std::string SourceText(const std::string& path) {
  std::ifstream in(std::string(VIRELDON_SOURCE_DIR) + "/" + path);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The texts beside the menu that name its modules: the help, the README, the
// manual page, the notes, the package's descriptions. Adding a module to the
// menu's table fails here until each of them says so too.
TEST(MainMenu, TheTextsThatNameTheModulesAgreeWithTheMenu) {
  constexpr std::size_t kModulesTheTextsName = 8;
  const std::size_t count = main_menu::Modules().size();
  ASSERT_EQ(count, kModulesTheTextsName)
      << "The main menu has " << count << " modules, and the texts that name them were written "
      << "for " << kModulesTheTextsName << ". Bring each up to date, then this number: the "
      << "notes (modules/notes.cpp: \"consists of N modules\" and the page of each module), "
      << "--help (app/command_line.cpp: \"1 to N\" and the list), the manual page "
      << "(docs/vireldon.1.in: MODULES and KEYS), README.md (its opening and Keys), the "
      << "AppStream metadata (packaging/vireldon.metainfo.xml.in) and the package's "
      << "description (CPACK_PACKAGE_DESCRIPTION in CMakeLists.txt).";

  const std::string digits = "1 to " + std::to_string(count);
  EXPECT_NE(SourceText("app/command_line.cpp").find("  " + digits + "  "), std::string::npos)
      << "--help";
  EXPECT_NE(SourceText("README.md").find("`1` to `" + std::to_string(count) + "` choose a module"),
            std::string::npos);
  const std::string manual = SourceText("docs/vireldon.1.in");
  EXPECT_NE(manual.find(".B \"" + digits + "\""), std::string::npos) << "the manual's KEYS";
  for (const auto& module : main_menu::Modules()) {
    // "<1>  Tally Intake & Output" is listed as "1  Tally Intake & Output".
    std::string listed(module.text);
    listed.erase(listed.find('>'), 1);
    listed.erase(0, 1);
    EXPECT_NE(manual.find(".B \"" + listed + "\""), std::string::npos) << listed;
  }
  // The notes count the calculation modules, every one but the notes themselves.
  EXPECT_NE(
      SourceText("modules/notes.cpp").find("consists of " + std::to_string(count - 1) + " modules"),
      std::string::npos);
}

TEST(MainMenu, ChoosingAModuleAgainAfterQuittingStartsIt) {
  script::ScriptedConsole keys;
  keys.PressEach("8123").PressEach("8");
  const console::Frame& notes = keys.LastScreen();
  EXPECT_EQ(keys.Bells(), 0);
  EXPECT_EQ(script::Trimmed(FrameRow(notes, 1)),
            "Vireldon (tm) consists of 7 modules that nurses in clinical practice");
}

}  // namespace
