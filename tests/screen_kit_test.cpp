// The prompt bars, the rule writers and the tone.
#include "kit/screen_kit.h"

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <string>
#include <vector>

#include "app/main_menu.h"
#include "expected_screen.h"
#include "kit/console.h"
#include "kit/entry.h"
#include "scripted_console.h"

namespace {

using console::MakeAttribute;
using script::LiveText;
using script::Trimmed;

using script::kChoiceBar;
using script::kPressAnyKey;
using script::kZeroCorrectOrQuit;
using script::kZeroOrQuit;

// The rules are strings of code page 437 bytes, \xCD for the double line and \xC4 for the single
// one. With one byte to a cell, a rule's size is also its width in columns.
TEST(ScreenKit, RulesAreTheirCharacterRepeated) {
  EXPECT_EQ(screen_kit::DoubleRule78, std::string(78, '\xCD'));
  EXPECT_EQ(screen_kit::SingleRule5, std::string(5, '\xC4'));
  EXPECT_EQ(screen_kit::SingleRule23.size(), 23u);
}

TEST(ScreenKit, ABarPaintsTheWholeRowInTheSchemeInForce) {
  script::ScriptedConsole keys;
  script::RunProcedure(keys, [] {
    console::MoveCursor(1, 24);
    // Eighty x's fill the row first, so a cell the bar failed to overwrite would show up in the
    // trimmed text compared below.
    console::WriteText(std::string(80, 'x'));
    screen_kit::WhiteOnRed();
    screen_kit::ZeroOrQuitBar();
  });
  EXPECT_EQ(Trimmed(script::LiveRow(24)), kZeroOrQuit);
  // Column 80 lies well past the end of the bar's text, so white on red there shows that the
  // padding takes the current scheme too.
  EXPECT_EQ(script::LiveAttributeAt(80, 24), MakeAttribute(15, 4));
}

// The table mixes a plain function with a lambda that captures nothing, which converts to the same
// pointer type. A bar that needs an argument has to be wrapped like this to join the table.
TEST(ScreenKit, BarTexts) {
  const struct {
    void (*bar)();
    const std::string& text;
  } cases[] = {
      {[] { screen_kit::ShowPromptBar(entry::kUnderChoiceBar.bar); }, kChoiceBar},
      {screen_kit::ZeroCorrectOrQuitBar, kZeroCorrectOrQuit},
  };
  for (const auto& c : cases) {
    script::ScriptedConsole keys;
    script::RunProcedure(keys, c.bar);
    EXPECT_EQ(Trimmed(script::LiveRow(24)), c.text);
    EXPECT_EQ(console::CursorRow(), 24);
  }
}

// F1 arrives as two codes, a 0 and then its scan code. The bar must take the 0 alone and clear the
// screen, leaving the scan code for the next GetKey; a bar that drained both would lose the key
// for its caller.
TEST(ScreenKit, PressAnyKeyWaitsForOneCodeThenClears) {
  script::ScriptedConsole keys;
  keys.Press(script::F(1));
  console::KeyCode next{};
  script::RunProcedure(keys, [&] {
    console::WriteText("something");
    screen_kit::PressAnyKeyBar();
    EXPECT_EQ(Trimmed(script::LiveRow(1)), "");
    next = console::GetKey();  // the scan code the extended key left pending
  });
  // The bar is looked for in the recorded frame, taken while it waited, since the live screen has
  // been cleared by now.
  EXPECT_EQ(Trimmed(script::FrameRow(keys.Frames().front(), 24)), kPressAnyKey);
  EXPECT_EQ(next.code, console::scan::F1);
  EXPECT_TRUE(next.isScanCode);
}

// The short rule changes the text colour and keeps the green background, giving 14 on 2, while the
// blue line ends up on black. The blue writer also ends its line, so from row 3 the cursor goes to
// column 1 of row 4.
TEST(ScreenKit, RuleWritersEndOnWhiteOnBlack) {
  script::ScriptedConsole keys;
  script::RunProcedure(keys, [] {
    screen_kit::WhiteOnGreen();
    console::MoveCursor(55, 18);
    screen_kit::WriteYellowShortRule();
    console::MoveCursor(1, 3);
    screen_kit::WriteBlueRuleLine();
  });
  EXPECT_EQ(LiveText(55, 18, 5), screen_kit::SingleRule5);
  EXPECT_EQ(script::LiveAttributeAt(55, 18), MakeAttribute(14, 2));  // background unchanged
  EXPECT_EQ(LiveText(1, 3, 78), screen_kit::SingleRule78);
  EXPECT_EQ(script::LiveAttributeAt(1, 3), MakeAttribute(1, 0));
  EXPECT_EQ(console::CursorColumn(), 1);
  EXPECT_EQ(console::CursorRow(), 4);
  EXPECT_EQ(console::CurrentAttribute(), MakeAttribute(15, 0));
}

// The tone must be switched off again after its pause, and it must not go out as a bell, which the
// console counts separately.
TEST(ScreenKit, BeepIsA220HertzToneFor200Milliseconds) {
  script::ScriptedConsole keys;
  script::RunProcedure(keys, screen_kit::Beep);
  EXPECT_EQ(keys.Tones(), std::vector<int>{220});
  EXPECT_EQ(keys.PausedMilliseconds(), 200);
  EXPECT_FALSE(keys.ToneOn());
  EXPECT_EQ(keys.Bells(), 0);
}

// The screen a result screen's closing found.
console::Frame closingScreen;

TEST(ScreenKit, ResultScreenPutsItsLinesTwoRowsApartUnderAClearedScreen) {
  script::ScriptedConsole keys;
  // This one key serves the second ShowResult below. The first is given a closing that copies the
  // screen and reads no key.
  keys.Press(script::Char(' '));
  const console::Frame& result = closingScreen;
  script::RunProcedure(keys, [] {
    // Row 2 falls between two result lines, so this text would appear as an extra entry in the map
    // if the screen were not cleared first.
    screen_kit::WriteAt(1, 2, "left over");
    screen_kit::ShowResult(
        {
            {"Dose", screen_kit::Figure{2.5, 2}, "ml"},
            screen_kit::BlueRule(),
            {"Rate", screen_kit::Figure{12, 0}},
        },
        {.closing = [] { closingScreen = console::Screen(); }});
  });
  EXPECT_EQ(script::ScreenRows(result), (std::map<int, std::string>{
                                            {1, "Dose :  2.50 ml"},
                                            {3, std::string(78, '\xC4')},
                                            {5, "Rate :  12"},
                                        }));
  // The rule is blue, and the line after it must be back in white on black.
  EXPECT_EQ(result.At(1, 3).attribute, MakeAttribute(1, 0));
  EXPECT_EQ(result.At(1, 5).attribute, MakeAttribute(15, 0));

  // The usual closing is the any-key bar, which clears the screen after its key.
  script::RunProcedure(keys, [] { screen_kit::ShowResult({{"A", "1"}}); });
  EXPECT_EQ(script::RowText(keys.Frames().back(), 24), kPressAnyKey);
  EXPECT_EQ(script::ScreenRows(console::Screen()), (std::map<int, std::string>{}));
}

// The screen takes the figures as numbers and lays them out itself.
TEST(ScreenKit, ResultLabelsArePaddedToOneWidthAndFiguresFormatted) {
  script::ScriptedConsole keys;
  keys.Press(script::Char(' '));
  const console::Frame& result = closingScreen;
  const auto close = [] { closingScreen = console::Screen(); };
  script::RunProcedure(keys, [&] {
    // With no width given, the longest label sets it: "Longest Label" has 13 characters, one space
    // follows, and the colons stand in column 15. A figure's second number is its decimals, so
    // 154.3236 with 2 gives 154.32. A figure too large to lay out becomes the word Overflow and
    // keeps its unit, and a sentence gets neither padding nor colon.
    screen_kit::ShowResult(
        {
            {"Weight", screen_kit::TwoFigures{{70, 2}, "Kg", {154.3236, 2}}, "pounds"},
            {"Sex", "Female"},
            {"Longest Label", screen_kit::Figure{1.0 / 3, 3}},
            {"Too Large", screen_kit::Figure{1e39, 0}, "ml"},
            screen_kit::ResultLine::Sentence("A sentence of 2.5 stands alone."),
        },
        {.closing = close});
  });
  EXPECT_EQ(script::ScreenRows(result), (std::map<int, std::string>{
                                            {1, "Weight        :  70.00 Kg or 154.32 pounds"},
                                            {3, "Sex           :  Female"},
                                            {5, "Longest Label :  0.333"},
                                            {7, "Too Large     :  Overflow ml"},
                                            {9, "A sentence of 2.5 stands alone."},
                                        }));
  // A labelWidth of 10 counts everything before the colon, the separating space included, so the
  // colons stand in column 11. The dose of 2.5 with no decimals must give 3: halves round up here,
  // where rounding to even would give 2.
  script::RunProcedure(keys, [&] {
    screen_kit::ShowResult({{"Sex", "Male"}, {"Dose", screen_kit::Figure{2.5, 0}, "Mg"}},
                           {.closing = close, .labelWidth = 10});
  });
  EXPECT_EQ(script::ScreenRows(result), (std::map<int, std::string>{
                                            {1, "Sex       :  Male"},
                                            {3, "Dose      :  3 Mg"},
                                        }));
}

// The column given is that of the left bar or corner, so 3 leaves two blanks before it, and the
// text follows directly. Without a glyph argument the bars are single verticals.
TEST(ScreenKit, FramedAndBarredRows) {
  script::ScriptedConsole keys;
  script::RunProcedure(keys, [] {
    screen_kit::WriteBarredRow(3, 1, " Note ");
    screen_kit::WriteBarredRow(3, 2, "x", screen_kit::glyph::kDoubleVertical);
    screen_kit::WriteFramedRow(3, 3, screen_kit::glyph::kSingleTopLeft, "--",
                               screen_kit::glyph::kSingleTopRight);
  });
  EXPECT_EQ(script::LiveRow(1).substr(0, 10), "  \xB3 Note \xB3");
  EXPECT_EQ(script::LiveRow(2).substr(0, 5), "  \xBAx\xBA");
  EXPECT_EQ(script::LiveRow(3).substr(0, 6), "  \xDA--\xBF");
}

// The keys a screen offers, as the page's phone view shows them: each menu
// line and each key a bar names, with its words and place, until the place
// is written over or the screen cleared.
std::vector<std::string> OffersAfter(void (*draw)()) {
  script::ScriptedConsole keys;
  script::RunProcedure(keys, [draw] {
    draw();
    console::Flush();
  });
  std::vector<std::string> offers;
  // An offer reads as key, words, @column,row+width, and "bar" if it stands on the prompt bar. One
  // without words keeps both spaces around the gap, as in "M  @9,24+3 bar".
  for (const console::KeyOffer& offer : console::Offers()) {
    offers.push_back(offer.key + " " + offer.words + " @" + std::to_string(offer.column) + "," +
                     std::to_string(offer.row) + "+" + std::to_string(offer.width) +
                     (offer.onBar ? " bar" : ""));
  }
  return offers;
}

constexpr std::array<entry::Choice<int>, 2> kItems = {{{"1", 5, 7, "1.", 1}, {"2", 5, 9, "2.", 2}}};
// Both cases of a letter are accepted, but the offer names the capital alone. Its words drop the
// dashes, the angle brackets and the closing "press <K>", leaving "If Kilograms", while its width
// covers the whole text, 28 columns for the first line.
constexpr std::array<entry::Choice<int>, 2> kWeight = {{
    {"Kk", 8, 3, "-- If <K>ilograms, press <K>", 1},
    {"Pp", 8, 5, "-- If <P>ounds, press <P>", 2},
}};

// The keys the main menu offers, as tests/screens/main_menu.txt names them.
std::vector<std::string> MainMenuOffers() {
  std::vector<std::string> offers;
  for (const expected_screen::Offer& offer : expected_screen::MainMenu().offers) {
    // Text() has to spell an offer exactly as OffersAfter does, since the two lists are compared
    // as strings.
    offers.push_back(offer.Text());
  }
  return offers;
}

// A bar's text starts in column 1, which fixes the columns expected here: "[ Press " takes eight,
// so <Return> begins at 9 and is 8 wide. A key named twice on a bar makes two offers with the same
// words, one for each place. "Any Key" and "Any Other Key" are offered as Enter.
TEST(ScreenKit, ScreensOfferTheirKeysWithTheirWords) {
  const struct {
    void (*draw)();
    std::vector<std::string> offers;
  } cases[] = {
      {main_menu::DrawMainMenu, MainMenuOffers()},
      {screen_kit::ZeroOrQuitBar,
       {"Enter Enter Zero (0) @9,24+8 bar", "Q Quit @44,24+3 bar", "Q Quit @51,24+3 bar"}},
      {screen_kit::ZeroCorrectOrQuitBar,
       {"Enter Enter Zero @9,24+8 bar", "C Correct @40,24+3 bar", "C Correct @47,24+3 bar",
        "Q Quit @58,24+3 bar"}},
      {[] { screen_kit::ShowPromptBar("[ Press Key of Choice or <M> for <M>ore Info ]"); },
       {"M More Info @26,24+3 bar", "M More Info @34,24+3 bar"}},
      {[] { screen_kit::ShowPromptBar("[ Press <M> or <F> ]"); },
       {"M  @9,24+3 bar", "F  @16,24+3 bar"}},
      {[] { screen_kit::ShowPromptBar(screen_kit::kChoiceOrMainMenuBarText); },
       {"Enter Return to Main Menu @26,24+13 bar"}},
      {[] { screen_kit::ShowPromptBar("[ Press Any Key to Continue ]"); },
       {"Enter Continue @9,24+7 bar"}},
      {[] { entry::WriteChoices(kWeight); }, {"K If Kilograms @8,3+28", "P If Pounds @8,5+25"}},
      {[] { entry::WriteChoices(kItems); }, {"1  @5,7+2", "2  @5,9+2"}},
      // Written over, a place offers nothing; a bar in place of a bar offers its own keys.
      {[] {
         entry::WriteChoices(kWeight);
         // Two blanks over the start of the pounds line are enough to withdraw its whole offer,
         // though it is 25 columns wide; the kilograms line two rows above keeps its own.
         screen_kit::WriteAt(8, 5, "  ");
         screen_kit::ZeroOrQuitBar();
         screen_kit::ZeroCorrectOrQuitBar();
       },
       {"K If Kilograms @8,3+28", "Enter Enter Zero @9,24+8 bar", "C Correct @40,24+3 bar",
        "C Correct @47,24+3 bar", "Q Quit @58,24+3 bar"}},
      {[] {
         main_menu::DrawMainMenu();
         console::ClearScreen();
       },
       {}},
  };
  // Whole vectors are compared, so the order of the offers counts as well: menu lines come before
  // the bar's keys, and those run from left to right.
  for (const auto& c : cases) EXPECT_EQ(OffersAfter(c.draw), c.offers);
}

}  // namespace
