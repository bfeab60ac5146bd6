// The main menu: its screen, its keys and the exit.
#include "app/main_menu.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "encoding/cp437.h"
#include "encoding/utf8.h"
#include "expected_screen.h"
#include "kit/console.h"
#include "scripted_console.h"

namespace {

using console::MakeAttribute;
using script::FrameRow;

using script::kWhiteOnBlack;
using script::kYellowOnBlue;

// The expected screen's row as the console's cells hold it, in code page 437.
std::string CodePageRow(const expected_screen::Screen& screen, int row) {
  std::string text;
  for (int column = 1; column <= console::kColumns; ++column) {
    const std::optional<utf8::Character> glyph = utf8::FirstCharacter(screen.Glyph(column, row));
    const std::optional<std::uint8_t> code = glyph ? cp437::FromUnicode(glyph->code) : std::nullopt;
    if (!code) ADD_FAILURE() << "no code for the character at column " << column << ", row " << row;
    text += static_cast<char>(code.value_or('?'));
  }
  return text;
}

// The frame shows the main menu as tests/screens/main_menu.txt describes it:
// every cell's character and colours, and the cursor.
void ExpectMainMenu(const console::Frame& frame) {
  const expected_screen::Screen& menu = expected_screen::MainMenu();
  for (int r = 1; r <= console::kRows; ++r) {
    EXPECT_EQ(FrameRow(frame, r), CodePageRow(menu, r)) << "row " << r;
  }
  int wrongColours = 0;
  for (int r = 1; r <= console::kRows; ++r) {
    for (int c = 1; c <= console::kColumns; ++c) {
      const expected_screen::Colours& colours = menu.ColoursAt(c, r);
      if (frame.At(c, r).attribute != MakeAttribute(colours.text, colours.background)) {
        if (++wrongColours < 5) ADD_FAILURE() << "colour at column " << c << ", row " << r;
      }
    }
  }
  EXPECT_EQ(wrongColours, 0);
  EXPECT_EQ(frame.cursorColumn, menu.cursorColumn);
  EXPECT_EQ(frame.cursorRow, menu.cursorRow);
}

TEST(MainMenu, DrawsTheWholeScreen) {
  script::ScriptedConsole keys;
  keys.LastScreen();
  ASSERT_EQ(keys.Frames().size(), 1u);
  const console::Frame& menu = keys.Frames().front();
  ExpectMainMenu(menu);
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
  EXPECT_EQ(script::Trimmed(FrameRow(notes, 1)), script::NotesOpeningLine());
}

}  // namespace
