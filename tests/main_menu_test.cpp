// The main menu: its screen, its keys and the exit.
#include "app/main_menu.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "app/command_line.h"
#include "encoding/cp437.h"
#include "encoding/utf8.h"
#include "expected_screen.h"
#include "kit/console.h"
#include "kit/entry.h"
#include "modules/table.h"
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
  std::vector<console::Key> refused = {
      script::Char('a'), script::Char('Q'), script::kEnter,   script::kEscape,
      script::kCtrlC,    script::F(1),      script::F(12),    script::kUp,
      script::kPageDown, script::Alt('x'),  script::Alt('n'), script::Char('\xE9'),
  };
  // And every digit the main menu does not offer.
  const std::vector<expected_screen::Offer> choices = expected_screen::MainMenu().Choices();
  for (char digit = '0'; digit <= '9'; ++digit) {
    if (std::ranges::none_of(choices,
                             [&](const auto& c) { return c.key == std::string(1, digit); })) {
      refused.push_back(script::Char(digit));
    }
  }
  ASSERT_GT(refused.size(), 12u);
  for (const console::Key key : refused) {
    script::ScriptedConsole keys;
    keys.Press(key).LastScreen();
    EXPECT_EQ(keys.Bells(), 1) << "code " << int{key.code} << " scan " << int{key.scan};
    EXPECT_TRUE(keys.ScriptUsedUp());
    EXPECT_EQ(keys.Frames().size(), 2u);  // not redrawn: one frame per wait
    EXPECT_EQ(FrameRow(keys.Frames().back(), 24), FrameRow(keys.Frames().front(), 24));
  }
}

// The cells keep white on black while the current attribute ends as 7 on 0, which pins the order:
// clear first, then change the colour.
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
  // Neither x nor y is a choice, so each would ring if it reached the menu. Two bells would mean x
  // survived the redraw, none that y was lost too.
  EXPECT_EQ(keys.Bells(), 1);
  ExpectMainMenu(menu);
}

TEST(MainMenu, AScanCodeLeftPendingByAModuleIsDropped) {
  script::ScriptedConsole keys;
  // F1's scan code at the last notes page would otherwise ring at the menu.
  keys.Press(script::Char('8')).Press(script::kEnter).Press(script::kEnter).Press(script::F(1));
  // An extended key is a zero code plus a scan code, so a module that reads just the zero leaves
  // the scan code behind for the menu.
  const console::Frame& menu = keys.LastScreen();
  EXPECT_EQ(keys.Bells(), 0);
  ExpectMainMenu(menu);
}

// Ties the menu's table to the screen: each text stands where its entry says, in the choice
// colour, and the entry's first key leaves the menu without a bell.
TEST(MainMenu, EveryChoiceStandsAtItsRowAndColumnAndRunsItsModule) {
  // The console is a temporary that ends with this statement, so the frame is kept by value.
  const console::Frame menu = script::ScriptedConsole().LastScreen();
  for (const auto& module : main_menu::Modules()) {
    SCOPED_TRACE(std::string(module.text));
    // An empty text would match anywhere and skip the colour loop, passing without checking
    // anything.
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

// The texts that list the modules, each made from the table of modules
// (modules/table.cmake): each names every module that has words for it, in
// the table's order, with those words, and the keys that run them. The table
// is not assumed to hold calculations only: the notes are a module too.

std::string FileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  EXPECT_TRUE(in) << "no file " << path;
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}
std::string SourceText(const std::string& path) {
  return FileText(std::string(VIRELDON_SOURCE_DIR) + "/" + path);
}

// The text between `before` and the next `after`, "" (and a failure) if
// either is missing.
std::string Between(const std::string& text, const std::string& before, const std::string& after) {
  const std::size_t start = text.find(before);
  const std::size_t end =
      start == std::string::npos ? start : text.find(after, start + before.size());
  if (end == std::string::npos) {
    ADD_FAILURE() << "no \"" << before << "\" ... \"" << after << "\" in\n" << text;
    return "";
  }
  return text.substr(start + before.size(), end - start - before.size());
}

std::vector<std::string> LinesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The lines joined again, as the words of one paragraph.
std::string Unwrapped(const std::string& text) {
  std::string words = text;
  std::replace(words.begin(), words.end(), '\n', ' ');
  return words;
}

// The words of each module for one text, those that have some, joined as a
// sentence's list: "a, b and c", or with `last` ", and ", "a, b, and c".
std::string Listed(std::string_view modules::Row::*words, const std::string& last) {
  std::vector<std::string_view> named;
  for (const modules::Row& module : modules::kTable) {
    if (!(module.*words).empty()) named.push_back(module.*words);
  }
  std::string list;
  for (std::size_t i = 0; i < named.size(); ++i) {
    if (i > 0) list += i + 1 < named.size() ? ", " : last;
    list += named[i];
  }
  return list;
}

std::string KeysOfModules() {
  return std::string(modules::kTable.front().key) + " to " +
         std::string(modules::kTable.back().key);
}

TEST(TableOfModules, EachModuleRunsFromItsLineOfTheMenuInTheTablesOrder) {
  ASSERT_EQ(main_menu::Modules().size(), modules::kTable.size());
  for (std::size_t i = 0; i < modules::kTable.size(); ++i) {
    const modules::Row& module = modules::kTable.at(i);
    const entry::Choice<main_menu::Module>& choice = main_menu::Modules()[i];
    EXPECT_EQ(choice.keys, module.key);
    EXPECT_EQ(choice.text, "<" + std::string(module.key) + ">  " + std::string(module.title));
    EXPECT_EQ(choice.value, module.entry) << module.title;
  }
}

TEST(TableOfModules, TheHelpNamesEachModuleAndTheKeysThatRunThem) {
  const std::string help = command_line::Usage();
  EXPECT_NE(help.find("\n  " + KeysOfModules() + "      on the main menu, run a module\n"),
            std::string::npos)
      << help;
  const std::string about = Between(help, "]\n\n", "\n\n");
  EXPECT_NE(
      Unwrapped(about).find(" Its main menu offers " + Listed(&modules::Row::help, " and ") + "."),
      std::string::npos)
      << about;
  for (const std::string& line : LinesOf(about)) EXPECT_LE(line.size(), 80u) << line;
}

TEST(TableOfModules, TheNotesCountTheCalculationModules) {
  const auto notes = std::ranges::find(modules::kTable, &notes::ShowNotes, &modules::Row::entry);
  ASSERT_NE(notes, modules::kTable.end());
  const auto calculations = std::ranges::count(modules::kTable, true, &modules::Row::calculation);
  script::ScriptedConsole keys;
  const console::Frame& page = keys.Press(script::Char(notes->key[0])).LastScreen();
  EXPECT_EQ(script::Trimmed(FrameRow(page, 1)), "Vireldon (tm) consists of " +
                                                    std::to_string(calculations) +
                                                    " modules that nurses in clinical practice");
}

TEST(TableOfModules, TheReadmesSayWhichKeysRunAModule) {
  EXPECT_NE(SourceText("README.md")
                .find("`" + std::string(modules::kTable.front().key) + "` to `" +
                      std::string(modules::kTable.back().key) + "` choose a module"),
            std::string::npos);
  EXPECT_NE(SourceText("packaging/windows/README-Windows.txt.in")
                .find("\n  " + KeysOfModules() + "      on the main menu, run a module\n"),
            std::string::npos);
}

// The texts made with the build of the terminal program, in its build tree
// (where the program itself is built, at the top).
#ifdef VIRELDON_BINARY
std::string MadeText(const std::string& path) {
  return FileText((std::filesystem::path(VIRELDON_BINARY).parent_path() / path).string());
}

TEST(TableOfModules, TheManualPageListsEachModuleUnderModulesAndTheKeysThatRunThem) {
  const std::string manual = MadeText("docs/vireldon.1");
  std::string listed = "The main menu offers:\n";
  for (const modules::Row& module : modules::kTable) {
    listed += ".TP\n.B \"" + std::string(module.key) + "  " + std::string(module.title) + "\"\n" +
              std::string(module.manual) + "\n";
  }
  EXPECT_EQ(Between(manual, "\n.SH MODULES\n", ".SH "), listed);
  EXPECT_NE(manual.find("\n.SH KEYS\n.TP\n.B \"" + KeysOfModules() +
                        "\"\nOn the main menu, run a module.\n"),
            std::string::npos);
}

TEST(TableOfModules, TheAppStreamMetadataListsEachModuleWithItsWords) {
  std::string items = "\n";
  for (const modules::Row& module : modules::kTable) {
    if (module.appstream.empty()) continue;
    std::string words;
    for (const char c : module.appstream) {
      words += c == '&' ? "&amp;" : c == '<' ? "&lt;" : c == '>' ? "&gt;" : std::string(1, c);
    }
    items += "      <li>" + words + "</li>\n";
  }
  EXPECT_EQ(Between(MadeText("packaging/org.example.vireldon.metainfo.xml"), "<ul>", "    </ul>"),
            items);
}

TEST(TableOfModules, ThePackagesDescriptionNamesEachModuleWithItsWords) {
  const std::string settings = MadeText("CPackConfig.cmake");
  const std::string description = Between(settings, "set(CPACK_PACKAGE_DESCRIPTION \"", "\")\n");
  EXPECT_NE(Unwrapped(description).find(": " + Listed(&modules::Row::package, ", and ") + "."),
            std::string::npos)
      << description;
  // Each line of the Debian control file's description, after its leading space,
  // stays under 80 columns.
  for (const std::string& line : LinesOf(description)) EXPECT_LE(line.size(), 78u) << line;
  EXPECT_EQ(Between(settings, "set(CPACK_RPM_PACKAGE_DESCRIPTION \"", "\")\n"), description);
}
#endif

TEST(MainMenu, ChoosingAModuleAgainAfterQuittingStartsIt) {
  script::ScriptedConsole keys;
  keys.PressEach("8123").PressEach("8");
  const console::Frame& notes = keys.LastScreen();
  EXPECT_EQ(keys.Bells(), 0);
  EXPECT_EQ(script::Trimmed(FrameRow(notes, 1)), script::NotesOpeningLine());
}

}  // namespace
