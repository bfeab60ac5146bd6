// The main menu: its screen, its keys and the exit.
#include "shell/main_menu.h"

#include <gtest/gtest.h>

#include "scripted_console.h"
#include "shell/kit/console.h"

namespace {

using console::Attribute;
using console::MakeAttribute;
using script::Row;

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
  for (int r = 1; r <= 25; ++r) EXPECT_EQ(Row(frame, r), rows[r]) << "row " << r;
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
    EXPECT_EQ(Row(keys.Frames().back(), 24), Row(keys.Frames().front(), 24));
  }
}

TEST(MainMenu, F10EndsTheProgramOnABlackScreenInLightGrey) {
  script::ScriptedConsole keys;
  keys.Press(script::F(10));
  EXPECT_EQ(script::RunProgram(keys), 0);
  const console::Frame& last = keys.Frames().back();
  for (int r = 1; r <= 25; ++r) EXPECT_EQ(script::Trimmed(Row(last, r)), "");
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
  keys.Type("8abcx").Type("y");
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

TEST(MainMenu, ChoosingAModuleAgainAfterQuittingStartsIt) {
  script::ScriptedConsole keys;
  keys.TypeEach("8123").TypeEach("8");
  const console::Frame& notes = keys.LastScreen();
  EXPECT_EQ(keys.Bells(), 0);
  EXPECT_EQ(script::Trimmed(Row(notes, 1)),
            "Vireldon (tm) consists of 7 modules that nurses in clinical practice");
}

}  // namespace
