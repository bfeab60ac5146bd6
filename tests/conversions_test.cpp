// The conversions, driven from the main menu as a nurse would.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/console.h"
#include "kit/entry.h"
#include "modules/modules.h"
#include "scripted_console.h"

namespace {

using console::Frame;
using console::Key;
using script::At;
using script::Char;
using script::ExpectScreen;
using script::OnMainMenu;
using script::Rows;
using script::RowText;
using script::ScriptedConsole;
using script::Trimmed;

using script::kChoiceBar;
using script::kChoiceOrMainMenuBar;
using script::kPressAnyKey;
using script::kWhiteOnBlack;
using script::kWhiteOnMagenta;
using script::kZeroOrQuit;

// The main menu opens the conversions with 5; each test adds its own keys.
using Conversions = script::ModuleTest<'5'>;

const std::string kBelowAbsoluteZero = "This temperature is below absolute zero.";
const std::string kDenominatorPrompt = "Enter the denominator of the fractional grain:  gr  1 / ";

// A row given as texts at columns, blanks elsewhere, trailing blanks dropped.
std::string RowOf(std::initializer_list<script::Placed> texts) {
  return Trimmed(script::RowOf(texts));
}

const Rows kMenu = {
    {1, RowOf({{24, "\xB3    CONVERSIONS    \xB3"}})},
    {4, RowOf({{20, "<1>  FAHRENHEIT  to  CELSIUS"}})},
    {6, RowOf({{20, "<2>  CELSIUS  to  FAHRENHEIT"}})},
    {8, RowOf({{20, "<3>  POUNDS  to  KILOGRAMS"}})},
    {10, RowOf({{20, "<4>  KILOGRAMS  to  POUNDS"}})},
    {12, RowOf({{20, "<5>  GRAINS  to  MILLIGRAMS"}})},
    {14, RowOf({{20, "<6>  MILLIGRAMS  to  GRAINS"}})},
    {16, RowOf({{20, "<7>  INCHES  to  CENTIMETERS"}})},
    {18, RowOf({{20, "<8>  CENTIMETERS  to  INCHES"}})},
    {20, RowOf({{20, "<9>  LBS / OZ  to GRAMS"}})},
    {22, RowOf({{20, "<0>  GRAMS  to  POUNDS"}})},
    {24, kChoiceOrMainMenuBar},
};

const Rows kGrainForm = {
    {1, "Choose Form in which Dosage is Written:"},
    {3, RowOf({{8, "<1>  Straight Decimal [ e.g., gr 5  or  gr 0.25 ]"}})},
    {5, RowOf({{8, "<2>  Fractional Grain [ e.g., gr 1/150 ]"}})},
    {24, kChoiceBar},
};

const Rows kFractionalGrainDialogue = {
    {1, "Fractional Grains:"},
    {3, RowOf({{26, "gr  1 / 150"}})},
    {5, "The numerator in a fractional grain is always '1'.  The denominator"},
    {6, "is highlighted in the above example."},
    {8, Trimmed(kDenominatorPrompt)},
};

const Rows kPoundsAndOunces = {
    {1, "Entry for this item is done in two parts:  1st -- Pounds"},
    {2, "(whole numbers only), and then Ounces (decimal fractions"},
    {3, "are OK here).  Enter each one as it is highlighted:"},
    {6, RowOf({{22, " Pounds:"}})},
    {9, RowOf({{22, " Ounces:"}})},
    {24, kZeroOrQuit},
};

TEST_F(Conversions, MenuScreen) {
  const Frame& menu = Run();
  ExpectScreen(menu, kMenu);
  for (int column = 1; column <= 80; ++column) {
    const bool title = column >= 24 && column <= 44;
    EXPECT_EQ(At(menu, column, 1), title ? kWhiteOnMagenta : kWhiteOnBlack) << column;
  }
  EXPECT_EQ(At(menu, 20, 4), kWhiteOnBlack);
  EXPECT_EQ(At(menu, 1, 24), kWhiteOnBlack);
  EXPECT_EQ(menu.cursorColumn, static_cast<int>(kChoiceOrMainMenuBar.size()) + 1);
  EXPECT_EQ(menu.cursorRow, 24);
}

TEST_F(Conversions, EveryKeyThatIsNotADigitGoesBackToTheMainMenu) {
  // Alt-N leaves the code of "1" pending and PgDn that of "Q"; neither is a key of the menu.
  const std::vector<Key> others = {
      Char('a'),     Char('Q'),   script::kEnter,    script::kEscape,  Char(' '),    script::F(1),
      script::F(10), script::kUp, script::kPageDown, script::Alt('n'), Char('\xE9'),
  };
  for (const Key key : others) {
    ScriptedConsole run = Choosing();
    const Frame& last = run.Press(key).LastScreen();
    const std::string label =
        "code " + std::to_string(key.code) + " scan " + std::to_string(key.scan);
    EXPECT_TRUE(OnMainMenu(last)) << label;
    EXPECT_EQ(run.Bells(), 0) << label;
  }
}

TEST_F(Conversions, LeavingTakesTheWayOfAQuitSoNoCallerCarriesOn) {
  // Opened from another menu, the conversions hand back to the main menu, not
  // to the menu that opened them.
  ScriptedConsole run;
  run.Press(script::kEscape);
  bool callerWentOn = false;
  bool quit = false;
  script::RunProcedure(run, [&] {
    try {
      conversions::ShowConversions();
      callerWentOn = true;
    } catch (const entry::QuitToMainMenu&) {
      quit = true;
    }
  });
  EXPECT_TRUE(quit);
  EXPECT_FALSE(callerWentOn);
}

struct ConversionCase {
  const char* name;
  std::vector<std::string> script;  // the menu key, then each entry or key as typed
  std::string shown;                // row 1 of the result screen
};

// Where a way of working it out other than the stated one would show
// something else, the comment says what that way would show.
const std::vector<ConversionCase> kResults = {
    {"212 F", {"1", "212\r"}, "212.00 degrees Fahrenheit = 100.00 degrees Celsius"},
    {"98.6 F", {"1", "98.6\r"}, "98.60 degrees Fahrenheit = 37.00 degrees Celsius"},
    {"just above absolute zero F",
     {"1", "-459.79\r"},
     "-459.79 degrees Fahrenheit = -273.22 degrees Celsius"},
    // The value typed shows as typed; a half rounded to even would show 0.62.
    {"halves in F", {"1", "33.125\r"}, "33.125 degrees Fahrenheit = 0.63 degrees Celsius"},
    // Just below freezing: two significant digits, where two decimals would show -0.00.
    {"32 F less a little",
     {"1", "31.995\r"},
     "31.995 degrees Fahrenheit = -0.0028 degrees Celsius"},
    {"37 C", {"2", "37\r"}, "37.00 degrees Celsius = 98.60 degrees Fahrenheit"},
    {"just above absolute zero C",
     {"2", "-273.19\r"},
     "-273.19 degrees Celsius = -459.74 degrees Fahrenheit"},
    // A half rounded to even would show 32.22.
    {"halves in C", {"2", "0.125\r"}, "0.125 degrees Celsius = 32.23 degrees Fahrenheit"},
    {"0 lb", {"3", "0\r"}, "0.00 Pounds = 0.00 Kilograms"},
    {"empty lb", {"3", "\r"}, "0.00 Pounds = 0.00 Kilograms"},
    {"0.001 lb", {"3", "0.001\r"}, "0.001 Pounds = 0.00045 Kilograms"},
    {"150 lb", {"3", "150\r"}, "150.00 Pounds = 68.04 Kilograms"},
    // Dividing by 2.2046 would show 453.60.
    {"1000 lb", {"3", "1000\r"}, "1000.00 Pounds = 453.59 Kilograms"},
    {"70 kg", {"4", "70\r"}, "70.00 Kilograms = 154.32 Pounds"},
    // Dividing by 0.4535924 would show 2204.62.
    {"1000 kg", {"4", "1000\r"}, "1000.00 Kilograms = 2204.60 Pounds"},
    {"5 grains", {"5", "1", "5\r"}, "5.0000 Grains = 0.32400 Grams or 324.00 Mg"},
    // 64.8 mg to the grain in place of 15.432 grains to the gram would show
    // 6.48000 Grams or 6480.00 Mg.
    {"100 grains", {"5", "1", "100\r"}, "100.0000 Grains = 6.48004 Grams or 6480.04 Mg"},
    {"gr 1/150", {"5", "2", "150\r"}, "Grains 1/150 or 0.0067 Grains = 0.00043 Grams or 0.43 Mg"},
    // The grains rounded to 0.0476 before going on would show 0.00308 Grams or 3.08 Mg.
    {"gr 1/21", {"5", "2", "21\r"}, "Grains 1/21 or 0.0476 Grains = 0.00309 Grams or 3.09 Mg"},
    // Two significant digits of each figure, where the fixed decimals would show
    // 0, and no zero left at the end of the decimals added for them.
    {"gr 1/32767, the largest denominator",
     {"5", "2", "32767\r"},
     "Grains 1/32767 or 0.000031 Grains = 0.000002 Grams or 0.002 Mg"},
    {"gr 0.0001", {"5", "1", ".0001\r"}, "0.0001 Grains = 0.0000065 Grams or 0.0065 Mg"},
    {"60 mg", {"6", "60\r"}, "60.00 Milligrams [ or 0.06000 Grams ] = 0.9259 Grains"},
    // The grams rounded to 1.23457 before going on would show 19.0519 Grains.
    {"1234.567 mg",
     {"6", "1234.567\r"},
     "1234.567 Milligrams [ or 1.23457 Grams ] = 19.0518 Grains"},
    {"10 in", {"7", "10\r"}, "10.00 Inches = 25.40 Centimeters"},
    // Dividing by 0.3937 would show 2540.01.
    {"1000 in", {"7", "1000\r"}, "1000.00 Inches = 2540.00 Centimeters"},
    {"100 cm", {"8", "100\r"}, "100.00 Centimeters = 39.37 Inches"},
    // Dividing by 2.54 would show 3937.01.
    {"10000 cm", {"8", "10000\r"}, "10000.00 Centimeters = 3937.00 Inches"},
    {"7 lb 8 oz", {"9", "7\r", "8\r"}, "7 Pounds and 8.00 Ounces = 3402 Grams"},
    {"1 lb 0 oz", {"9", "1\r", "0\r"}, "1 Pound and 0.00 Ounces = 454 Grams"},
    {"7.0 lb is 7", {"9", "7.0\r", "15.99\r"}, "7 Pounds and 15.99 Ounces = 3628 Grams"},
    {"empty entries", {"9", "\r", "\r"}, "0 Pounds and 0.00 Ounces = 0 Grams"},
    // Dividing by 0.0022046 would show 3406 Grams; a half rounded to even 8.12 Ounces.
    {"7 lb 8.125 oz", {"9", "7\r", "8.125\r"}, "7 Pounds and 8.125 Ounces = 3405 Grams"},
    {"0 lb 0.01 oz", {"9", "\r", "0.01\r"}, "0 Pounds and 0.01 Ounces = 0.28 Grams"},
    {"500 g", {"0", "500\r"}, "500.00 Grams = 1.102 Pounds"},
    // Dividing by 453.5924 would show 220.462.
    {"100000 g", {"0", "100000\r"}, "100000.00 Grams = 220.460 Pounds"},
    // Results beyond the range of a Real.
    {"1e38 kg",
     {"4", "1e38\r"},
     "100000000000000000000000000000000000000.00 Kilograms = Overflow Pounds"},
    {"1e38 lb",
     {"9", "1e38\r", "\r"},
     "100000000000000000000000000000000000000 Pounds and 0.00 Ounces = Overflow Grams"},
    {"1.7e38 C",
     {"2", "1.7e38\r"},
     "170000000000000000000000000000000000000.00 degrees Celsius = Overflow degrees Fahrenheit"},
};

TEST_F(Conversions, ResultLineAtTheTopOfAClearedScreen) {
  for (const ConversionCase& c : kResults) {
    ScriptedConsole run = Choosing();
    const Frame& result = run.Steps(c.script).LastScreen();
    EXPECT_EQ(RowText(result, 1), c.shown.substr(0, 80)) << c.name;
    // Only a line too long for one row goes on to the next.
    EXPECT_EQ(RowText(result, 2), c.shown.size() > 80 ? c.shown.substr(80) : "") << c.name;
    for (int row = 3; row <= 23; ++row) EXPECT_EQ(RowText(result, row), "") << c.name;
    EXPECT_EQ(RowText(result, 24), kPressAnyKey) << c.name;
    EXPECT_EQ(run.Bells(), 0) << c.name;
  }
}

TEST_F(Conversions, TemperatureAtOrBelowAbsoluteZeroGivesTheMessage) {
  const std::vector<std::vector<std::string>> scripts = {
      {"1", "-459.8\r"}, {"1", "-460\r"}, {"1", "-1e38\r"}, {"2", "-273.2\r"}, {"2", "-300\r"},
  };
  for (const auto& script : scripts) {
    ScriptedConsole run = Choosing();
    const Frame& result = run.Steps(script).LastScreen();
    EXPECT_EQ(RowText(result, 1), kBelowAbsoluteZero) << script[1];
    EXPECT_EQ(RowText(result, 24), kPressAnyKey);
    EXPECT_EQ(run.Bells(), 0);
  }
}

TEST_F(Conversions, PromptsAtTheTopOfAClearedScreen) {
  struct PromptCase {
    std::vector<std::string> script;
    std::string prompt;
  };
  const std::vector<PromptCase> cases = {
      {{"1"}, "Enter degrees Fahrenheit:"},    {{"2"}, "Enter degrees Celsius:"},
      {{"3"}, "Enter Number of Pounds:"},      {{"4"}, "Enter Number of Kilograms:"},
      {{"5", "1"}, "Enter Number of Grains:"}, {{"6"}, "Enter Number of Milligrams:"},
      {{"7"}, "Enter Number of Inches:"},      {{"8"}, "Enter Number of Centimeters:"},
      {{"0"}, "Enter Number of Grams:"},
  };
  for (const PromptCase& c : cases) {
    ScriptedConsole run = Choosing();
    const Frame& prompt = run.Steps(c.script).LastScreen();
    ExpectScreen(prompt, {{1, c.prompt}});
    EXPECT_EQ(prompt.cursorColumn, static_cast<int>(c.prompt.size()) + 2);
    EXPECT_EQ(prompt.cursorRow, 1);
  }
}

// A refused entry: one bell, and the same prompt again on a cleared screen,
// with the note of what was refused on the bottom row.
struct RefusalCase {
  std::vector<std::string> script;  // the menu key, then each step; ends with the refused entry
  std::string prompt;
  std::string note;
};

void ExpectRefused(const std::vector<RefusalCase>& cases) {
  for (const RefusalCase& c : cases) {
    ScriptedConsole run = Conversions::Choosing();
    const Frame& again = run.Steps(c.script).LastScreen();
    EXPECT_EQ(run.Bells(), 1) << c.script.back();
    ExpectScreen(again, {{1, c.prompt}, {25, c.note}});
  }
}

const std::string kZeroOrMore = "Type a number of 0 or more, then Enter.";

TEST_F(Conversions, ANegativeValueIsRefusedWithOneBellAndTheSamePromptOnAClearedScreen) {
  ExpectRefused({
      {{"3", "-1\r"}, "Enter Number of Pounds:", "Not accepted: -1. " + kZeroOrMore},
      {{"4", "-0.01\r"}, "Enter Number of Kilograms:", "Not accepted: -0.01. " + kZeroOrMore},
      {{"5", "1", "-5\r"}, "Enter Number of Grains:", "Not accepted: -5. " + kZeroOrMore},
      {{"6", "-60\r"}, "Enter Number of Milligrams:", "Not accepted: -60. " + kZeroOrMore},
      {{"7", "-1e-30\r"}, "Enter Number of Inches:", "Not accepted: -1e-30. " + kZeroOrMore},
      {{"8", "-100\r"}, "Enter Number of Centimeters:", "Not accepted: -100. " + kZeroOrMore},
      {{"0", "-500\r"}, "Enter Number of Grams:", "Not accepted: -500. " + kZeroOrMore},
  });
}

TEST_F(Conversions, TextThatIsNotANumberInFullIsRefusedWithOneBell) {
  // Enter alone still enters 0; anything else must be a number, so a fraction
  // typed where a decimal is asked for never shows as 0. A temperature takes
  // any number.
  ExpectRefused({
      {{"5", "1", "1/150\r"}, "Enter Number of Grains:", "Not accepted: 1/150. " + kZeroOrMore},
      {{"6", "5mg\r"}, "Enter Number of Milligrams:", "Not accepted: 5mg. " + kZeroOrMore},
      {{"4", "1,5\r"}, "Enter Number of Kilograms:", "Not accepted: 1,5. " + kZeroOrMore},
      {{"1", "abc\r"},
       "Enter degrees Fahrenheit:",
       "Not accepted: abc. Type a number, then Enter."},
      {{"2", " \r"},
       "Enter degrees Celsius:",
       "Not accepted: only blanks. Type a number, then Enter."},
      {{"3", "1.5.\r"}, "Enter Number of Pounds:", "Not accepted: 1.5.. " + kZeroOrMore},
      {{"3", "500 \r"},
       "Enter Number of Pounds:",
       "Not accepted: 500 then a blank. " + kZeroOrMore},
  });
}

TEST_F(Conversions, AfterARefusalTheNextValueIsConverted) {
  keys.Steps({"3", "-1\r", "150\r"});
  const Frame& result = Run();
  EXPECT_EQ(RowText(result, 1), "150.00 Pounds = 68.04 Kilograms");
  EXPECT_EQ(keys.Bells(), 1);
}

TEST_F(Conversions, AfterAResultAnyKeyBringsTheMenuBack) {
  keys.Steps({"3", "150\r", "x"});
  const Frame& menu = Run();
  ExpectScreen(menu, kMenu);
}

TEST_F(Conversions, AnExtendedKeyEndingTheResultLeavesNoKeyForTheMenu) {
  // F1 leaves its scan code behind; the menu does not take it as a key of its own.
  keys.TypeAhead("3").TypeAhead("150\r").Press(script::F(1));
  const Frame& menu = Run();
  ExpectScreen(menu, kMenu);
}

TEST_F(Conversions, OneConversionAfterAnotherThenBackToTheMainMenu) {
  keys.Steps({"7", "10\r", " ", "8", "100\r", " "});
  keys.Press(script::kEscape);
  const Frame& last = Run();
  EXPECT_TRUE(OnMainMenu(last));
  const auto& frames = keys.Frames();
  int results = 0;
  for (const Frame& frame : frames) {
    const std::string row = RowText(frame, 1);
    if (row == "10.00 Inches = 25.40 Centimeters" || row == "100.00 Centimeters = 39.37 Inches") {
      ++results;
    }
  }
  EXPECT_EQ(results, 2);
  EXPECT_EQ(keys.Bells(), 0);
}

TEST_F(Conversions, GrainFormChoiceScreen) {
  keys.TypeAhead("5");
  const Frame& form = Run();
  ExpectScreen(form, kGrainForm);
  EXPECT_EQ(At(form, 8, 3), kWhiteOnBlack);
  EXPECT_EQ(At(form, 1, 24), kWhiteOnBlack);
}

TEST_F(Conversions, GrainFormChoiceRingsOnEveryOtherKeyAndWaits) {
  struct KeyCase {
    Key key;
    int bells;  // an extended key gives two codes, each refused
  };
  const std::vector<KeyCase> cases = {
      {Char('0'), 1},       {Char('3'), 1},     {Char('a'), 1},        {script::kEnter, 1},
      {script::kEscape, 1}, {script::F(10), 2}, {script::Alt('n'), 2}, {script::kRight, 2},
  };
  for (const KeyCase& c : cases) {
    ScriptedConsole run = Choosing("5");
    const Frame& form = run.Press(c.key).LastScreen();
    const std::string label =
        "code " + std::to_string(c.key.code) + " scan " + std::to_string(c.key.scan);
    EXPECT_EQ(run.Bells(), c.bells) << label;
    ExpectScreen(form, kGrainForm);
  }
}

TEST_F(Conversions, FractionalGrainDialogueWithTheDenominatorTypedHighlighted) {
  keys.TypeAhead("5").TypeAhead("2").TypeAhead("15");
  const Frame& dialogue = Run();
  Rows expected = kFractionalGrainDialogue;
  expected[8] = kDenominatorPrompt + "15";
  ExpectScreen(dialogue, expected);
  EXPECT_EQ(At(dialogue, 26, 3), kWhiteOnBlack);
  EXPECT_EQ(At(dialogue, 33, 3), kWhiteOnBlack);
  for (int column = 34; column <= 36; ++column) EXPECT_EQ(At(dialogue, column, 3), kWhiteOnMagenta);
  EXPECT_EQ(At(dialogue, 37, 3), kWhiteOnBlack);
  EXPECT_EQ(At(dialogue, 56, 8), kWhiteOnBlack);
  EXPECT_EQ(At(dialogue, 57, 8), kWhiteOnMagenta);
  EXPECT_EQ(At(dialogue, 58, 8), kWhiteOnMagenta);
  EXPECT_EQ(dialogue.cursorColumn, 59);
  EXPECT_EQ(dialogue.cursorRow, 8);
}

TEST_F(Conversions, ADenominatorBelowOneOrNotAWholeNumberRedrawsTheDialogue) {
  // 65539 would be 3 if wrapped into 16 bits; 32768 is one beyond them.
  const std::vector<std::string> refused = {"",      "0",     "-5",    "1.5",   "abc",
                                            "150 x", "65539", "32768", "-32769"};
  for (const std::string& text : refused) {
    ScriptedConsole run = Choosing("52");
    const Frame& dialogue = run.Lines({text}).LastScreen();
    EXPECT_EQ(run.Bells(), 1) << '"' << text << '"';
    Rows expected = kFractionalGrainDialogue;
    expected[25] = "Not accepted: " + (text.empty() ? "nothing typed" : text) +
                   ". Type a whole number from 1 to 32767, then Enter.";
    ExpectScreen(dialogue, expected);
    EXPECT_EQ(dialogue.cursorColumn, 57) << '"' << text << '"';
    EXPECT_EQ(dialogue.cursorRow, 8);
    EXPECT_EQ(console::CurrentAttribute(), kWhiteOnMagenta);  // ready to type highlighted
  }
}

TEST_F(Conversions, ADenominatorBeyondSixteenBitsIsNotTakenWrapped) {
  keys.Steps({"5", "2", "65539\r", "21\r"});
  const Frame& result = Run();
  EXPECT_EQ(RowText(result, 1), "Grains 1/21 or 0.0476 Grains = 0.00309 Grams or 3.09 Mg");
  EXPECT_EQ(keys.Bells(), 1);
  EXPECT_EQ(At(result, 1, 1), kWhiteOnBlack);
}

TEST_F(Conversions, PoundsAndOuncesScreenWithThePoundsHighlighted) {
  keys.Press(Char('9'));
  const Frame& screen = Run();
  ExpectScreen(screen, kPoundsAndOunces);
  for (int column = 22; column <= 30; ++column) {
    EXPECT_EQ(At(screen, column, 6), kWhiteOnMagenta) << column;
    EXPECT_EQ(At(screen, column, 9), kWhiteOnBlack) << column;
  }
  EXPECT_EQ(At(screen, 31, 6), kWhiteOnBlack);
  EXPECT_EQ(screen.cursorColumn, 32);
  EXPECT_EQ(screen.cursorRow, 6);
}

TEST_F(Conversions, AcceptedPoundsMoveTheHighlightToTheOunces) {
  keys.Steps({"9", "7\r"});
  const Frame& screen = Run();
  Rows expected = kPoundsAndOunces;
  expected[6] = RowOf({{22, " Pounds:"}, {32, "7"}});
  ExpectScreen(screen, expected);
  for (int column = 22; column <= 30; ++column) {
    EXPECT_EQ(At(screen, column, 6), kWhiteOnBlack) << column;
    EXPECT_EQ(At(screen, column, 9), kWhiteOnMagenta) << column;
  }
  EXPECT_EQ(At(screen, 32, 6), kWhiteOnBlack);
  EXPECT_EQ(screen.cursorColumn, 32);
  EXPECT_EQ(screen.cursorRow, 9);
}

TEST_F(Conversions, PoundsCountedAsZeroShowJustTheZero) {
  // Whatever zero was typed, the field is cleared before the 0 goes in, so
  // "0.0" does not stay beside it.
  for (const std::string text : {"", "0.0", "-0", "00"}) {
    ScriptedConsole run = Choosing("9");
    const Frame& screen = run.Lines({text}).LastScreen();
    EXPECT_EQ(RowText(screen, 6), RowOf({{22, " Pounds:"}, {32, "0"}})) << '"' << text << '"';
    EXPECT_EQ(At(screen, 32, 6), kWhiteOnBlack);
    EXPECT_EQ(screen.cursorRow, 9) << '"' << text << '"';
    EXPECT_EQ(run.Bells(), 0);
  }
}

TEST_F(Conversions, PoundsOrOuncesRefusedInPlaceWithTheTypedTextErased) {
  struct InPlaceCase {
    std::vector<std::string> script;  // after the menu key; ends with the refused entry
    int row;                          // where the entry is asked again
    std::string pounds;               // what the pounds field then shows
    std::string note;                 // the bottom row's note of the refusal
  };
  const std::string pounds = ". Type a whole number of 0 or more, then Enter.";
  const std::string ounces = ". Type a number from 0 to below 16, then Enter.";
  const std::vector<InPlaceCase> cases = {
      {{"7.5\r"}, 6, "", "Not accepted: 7.5" + pounds},
      {{"-1\r"}, 6, "", "Not accepted: -1" + pounds},
      {{"7\r", "16\r"}, 9, "7", "Not accepted: 16" + ounces},
      {{"7\r", "-0.01\r"}, 9, "7", "Not accepted: -0.01" + ounces},
      {{"7\r", "100\r"}, 9, "7", "Not accepted: 100" + ounces},
      // Text that is not a number, "qq" among it (not the quit letter), is
      // refused rather than counted as 0.
      {{"abc\r"}, 6, "", "Not accepted: abc" + pounds},
      {{"qq\r"}, 6, "", "Not accepted: qq" + pounds},
      {{"7\r", "8oz\r"}, 9, "7", "Not accepted: 8oz" + ounces},
  };
  for (const InPlaceCase& c : cases) {
    ScriptedConsole run = Choosing("9");
    const Frame& screen = run.Steps(c.script).LastScreen();
    const std::string label = c.script.back();
    EXPECT_EQ(run.Bells(), 1) << label;
    Rows expected = kPoundsAndOunces;
    expected[6] = RowOf({{22, " Pounds:"}, {32, c.pounds}});
    expected[25] = c.note;
    ExpectScreen(screen, expected);
    // The label being asked for keeps its highlight: the screen was not redrawn.
    EXPECT_EQ(At(screen, 22, c.row), kWhiteOnMagenta) << label;
    EXPECT_EQ(screen.cursorColumn, 32) << label;
    EXPECT_EQ(screen.cursorRow, c.row) << label;
  }
}

TEST_F(Conversions, AfterAnInPlaceRefusalTheEntryIsTakenAgain) {
  keys.Steps({"9", "7.5\r", "7\r", "16\r", "15.99\r"});
  const Frame& result = Run();
  EXPECT_EQ(RowText(result, 1), "7 Pounds and 15.99 Ounces = 3628 Grams");
  EXPECT_EQ(keys.Bells(), 2);
}

TEST_F(Conversions, QAtEitherEntryQuitsToTheMainMenu) {
  const std::vector<std::vector<std::string>> scripts = {
      {"q\r"}, {"Q\r"}, {"7\r", "q\r"}, {"7\r", "Q\r"}, {"7.5\r", "Q\r"}};
  for (const auto& script : scripts) {
    ScriptedConsole run = Choosing("9");
    EXPECT_TRUE(OnMainMenu(run.Steps(script).LastScreen())) << script.back();
    for (const Frame& frame : run.Frames()) {
      EXPECT_EQ(RowText(frame, 24).find("Continue"), std::string::npos);  // no result shown
    }
  }
}

}  // namespace
