// The drug dosages, driven from the main menu as a nurse would: the menu, the
// patient weight entry, and the four calculations with their result screens.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "kit/console.h"
#include "scripted_console.h"

namespace {

using console::Frame;
using script::Char;
using script::OnMainMenu;
using script::Rows;
using script::RowText;
using script::ScreenRows;
using script::ScriptedConsole;

using script::kChoiceBar;
using script::kChoiceOrMainMenuBar;
using script::kDividedDosesBar;
using script::kMoreInfoBar;
using script::kPressAnyKey;

using DrugDosages = script::ModuleTest<'2'>;

// Row text only: 78 copies of code 196, the single horizontal line. ScreenRows compares characters
// and not colours, so the tests that care about the rule's colour read the attribute of a cell
// separately. The parentheses matter: with braces the string would hold two characters, one of
// code 78 and one of code 196.
const std::string kBlueRule(78, '\xC4');

// Knows the menu by its title alone: the 12 characters from column 32 of row 1. MenuScreen shows
// why 32: 26 blanks, a blank, the left border and three more blanks fill columns 1 to 31. If the
// title box moves, this position has to move with it.
bool OnDosageMenu(const Frame& frame) { return script::Text(frame, 32, 1, 12) == "DRUG DOSAGES"; }

// No key is queued here, so the run ends on the first screen of the module, and the whole of it is
// compared: a row that is not listed must be blank.
TEST_F(DrugDosages, MenuScreen) {
  const Frame& menu = Run();
  // The note box is 54 characters wide between its borders, and its three rows must agree. Row 15
  // has 35 characters of text, so 19 blanks are added before the right border (35 + 19 = 54). A
  // change to the wording of a row has to keep that sum.
  const std::string note = "\xB3 Note:  For options <1> - <4>, all quantities must be \xB3";
  EXPECT_EQ(ScreenRows(menu),
            (Rows{
                {1, std::string(26, ' ') + " \xBA   DRUG DOSAGES   \xBA"},
                {3, "           <1>  Solid"},
                {5, "           <2>  Liquid"},
                {7, "           <3>  Children's Dosages"},
                {9, "           <4>  Drugs Administered in Mg/Kg/Day"},
                {11, "           <5>  Conversions"},
                {13, std::string(16, ' ') + note},
                {14, std::string(16, ' ') +
                         "\xB3 in the same system of units.  If they are not, you   \xB3"},
                {15, std::string(16, ' ') + "\xB3 should choose this option <5> now." +
                         std::string(19, ' ') + "\xB3"},
                {24, kChoiceOrMainMenuBar},
            }));
  // The coloured box runs from column 27 to column 48, one column past the right border at 47. The
  // row text above ends at that border, so the closing blank is checked only here, by its colour.
  for (int column = 27; column <= 48; ++column) {
    EXPECT_EQ(menu.At(column, 1).attribute, script::kWhiteOnMagenta) << column;
  }
  // The first cell after the box, to show that the colour stops there. The next check takes column
  // 17 of row 13, the left border of the note, which stays uncoloured.
  EXPECT_EQ(menu.At(49, 1).attribute, script::kWhiteOnBlack);
  EXPECT_EQ(menu.At(17, 13).attribute, script::kWhiteOnBlack);
}

// This menu has no refusal: a key outside <1> to <5> is taken as the wish to leave. The patient
// weight question is different, as it rings and waits.
TEST_F(DrugDosages, AnyKeyThatIsNotAChoiceGoesBackToTheMainMenuAtOnce) {
  for (const console::Key key :
       {Char('6'), Char('x'), script::kEscape, script::kEnter, script::F(1), script::kLeft}) {
    // A new console for each key, since each one ends at the main menu and would leave the next
    // nothing to test. The local name hides the fixture's own keys for the length of the loop
    // body.
    ScriptedConsole keys = Choosing();
    // Both halves of the key are printed on a failure, because an extended key such as F1 or the
    // left arrow has 0 as its character and only the scan code tells one from another.
    EXPECT_TRUE(OnMainMenu(keys.Press(key).LastScreen())) << int(key.code) << "/" << int(key.scan);
    EXPECT_EQ(keys.Bells(), 0);
  }
}

// The conversions are entered from here but do not return here: after 5, the x that leaves them
// must land on the main menu and not on the dosage menu. The second half needs its own script, as
// the first one stops on the conversions screen.
TEST_F(DrugDosages, OptionFiveOpensTheConversionsWhichLeadToTheMainMenu) {
  keys.Press(Char('5'));
  const Frame& conversions = Run();
  EXPECT_EQ(script::Text(conversions, 29, 1, 11), "CONVERSIONS");

  ScriptedConsole leaving = Choosing("5x");
  EXPECT_TRUE(OnMainMenu(leaving.LastScreen()));
}

// The patient weight entry, through the mg/kg/day dosage that shows both weights.

TEST_F(DrugDosages, PatientWeightQuestion) {
  // Option <4> asks for the weight before anything else, so a single key is enough to reach the
  // question.
  keys.Press(Char('4'));
  const Frame& question = Run();
  EXPECT_EQ(ScreenRows(question), (Rows{
                                      {1, "Is Patient's Weight in <K>ilograms or <P>ounds?"},
                                      {3, "       -- If <K>ilograms, press <K>"},
                                      {5, "       -- If <P>ounds, press <P>"},
                                      {24, kChoiceBar},
                                  }));
}

TEST_F(DrugDosages, PatientWeightKeysRefusedWithTheBell) {
  // X, Enter and an arrow whose scan code (75) reads as "K": one bell for each
  // character, two for each extended key (its 0 and its scan code), F10 included.
  keys.Press(Char('4'))
      .Press(Char('X'))
      .Press(script::kEnter)
      .Press(script::kLeft)
      .Press(script::F(10));
  const Frame& question = Run();
  // The question must still be standing after all four keys. Had the arrow's scan code been read
  // as a letter, row 1 would hold the prompt for kilograms instead.
  EXPECT_EQ(RowText(question, 1), "Is Patient's Weight in <K>ilograms or <P>ounds?");
  // One for X, one for Enter, two for the left arrow and two for F10: 1 + 1 + 2 + 2 = 6.
  EXPECT_EQ(keys.Bells(), 6);
}

TEST_F(DrugDosages, PatientWeightInEitherUnitIsKeptInBoth) {
  const struct {
    char unit;
    std::string prompt;
    std::string weight;
    // Kilograms come first whichever unit was typed, so the text does not tell which of the two
    // was the entry.
    std::string shown;
  } cases[] = {
      {'k', "Enter Patient's Weight in Kilograms:", "70", "70.00 Kg or 154.32 pounds"},
      {'K', "Enter Patient's Weight in Kilograms:", "70", "70.00 Kg or 154.32 pounds"},
      {'p', "Enter Patient's Weight in Pounds:", "154", "69.85 Kg or 154.00 pounds"},
      {'P', "Enter Patient's Weight in Pounds:", "154", "69.85 Kg or 154.00 pounds"},
      // 2.2046 as written: the reciprocal of 0.4535924 would show 2204.62.
      {'k', "Enter Patient's Weight in Kilograms:", "1000", "1000.00 Kg or 2204.60 pounds"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(1, c.unit) + " " + c.weight);
    // Two keys, neither followed by Enter: option <4> of the menu, then the answer to the unit
    // question, in either case of the letter.
    const std::string pressed = {'4', c.unit};
    EXPECT_EQ(ScreenRows(Choosing(pressed).LastScreen()), (Rows{{1, c.prompt}}));
    // The two weights are seen together only on the result screen, so the script has to go through
    // the dosage and the number of doses as well. The 30 and the 3 are there to get past those
    // prompts and have no effect on row 1.
    EXPECT_EQ(RowText(Choosing(pressed).Lines({c.weight, "30", "3"}).LastScreen(), 1),
              "Person's Weight           :  " + c.shown);
  }
}

// The bottom row's note after a value refused at a prompt that takes a
// number above 0.
std::string RefusedAboveZero(const std::string& typed) {
  // The text goes in just as it was typed. For an empty line the caller passes "nothing typed",
  // which is what the screen shows in its place.
  return "Not accepted: " + typed + ". Type a number above 0, then Enter.";
}

// A refusal must clear the rejected text, put the prompt back and leave only the note on row 25.
// As the whole screen is compared, any leftover of the typed value fails the test.
TEST_F(DrugDosages, AWeightThatIsNotAboveZeroOrNotANumberIsAskedAgainOnACleanScreen) {
  // Digits followed by letters are refused as a whole, so 12kg is not read as 12. The last value
  // is well formed but too large for this prompt, and gets the same note as the others.
  for (const std::string typed : {"0", "-5", "abc", "12kg", "1e64"}) {
    SCOPED_TRACE(typed);
    ScriptedConsole keys = Choosing("4k");
    EXPECT_EQ(ScreenRows(keys.Lines({typed}).LastScreen()),
              (Rows{{1, "Enter Patient's Weight in Kilograms:"}, {25, RefusedAboveZero(typed)}}));
    EXPECT_EQ(keys.Bells(), 1);
  }
}

// The weight prompt skips an empty line silently and goes on waiting, so the 70 after it is the
// first entry. The prompts for the solid dose and the daily dosage differ: there an empty line is
// refused with the bell.
TEST_F(DrugDosages, AnEmptyLineAtTheWeightIsNotAnEntry) {
  keys.PressEach("4k").Lines({"", "70"});
  const Frame& next = Run();
  EXPECT_EQ(RowText(next, 1), "Enter Total Daily Dosage of Drug in Mg/Kg/Day:");
  EXPECT_EQ(keys.Bells(), 0);
}

// Solid and liquid dosages.

TEST_F(DrugDosages, UnitMenuOfTheSolidDosage) {
  // The unit is chosen before any figure is asked for, since the prompts that follow name it.
  keys.Press(Char('1'));
  const Frame& menu = Run();
  EXPECT_EQ(ScreenRows(menu), (Rows{
                                  {1, "What are the UNITS of the Dosage?"},
                                  {3, "           <1>  Milligrams  [ Mg ]"},
                                  {5, "           <2>  Grams  [ Gm ]"},
                                  {7, "           <3>  Grains  [ gr ]"},
                                  {9, "           <4>  MilliEquivalents  [ mEq ]"},
                                  {24, kChoiceBar},
                              }));
}

// The number of tablets is the dose ordered divided by the content of one tablet, in the same
// unit: 500 / 250 = 2.00 and 1.005 / 0.125 = 8.04. The unit is only carried to the screen and
// takes no part in the division.
TEST_F(DrugDosages, SolidDosages) {
  const struct {
    char unit;
    // Typed figures are filled up to two decimals but never cut down to them: 500 shows as 500.00
    // and .125 as 0.125, with the leading zero added. The quotient follows another rule, being
    // rounded to two decimals unless that would lose its significant digits, as with 0.0025.
    std::string dose;
    std::string tablet;
    Rows result;
  } cases[] = {
      {'1',
       "500",
       "250",
       {{1, "Dosage Ordered            :  500.00 Mg"},
        {3, "Each Tablet Contains      :  250.00 Mg"},
        {5, kBlueRule},
        {7, "Number of Tablets to Give :  2.00"},
        {24, kPressAnyKey}}},
      {'3',
       "0.25",
       "0.5",
       {{1, "Dosage Ordered            :  0.25 gr"},
        {3, "Each Tablet Contains      :  0.50 gr"},
        {5, kBlueRule},
        {7, "Number of Tablets to Give :  0.50"},
        {24, kPressAnyKey}}},
      // The dose as typed; 0.125 tablets is exact, so a half rounded to even
      // would show 0.12.
      {'2',
       ".125",
       "1",
       {{1, "Dosage Ordered            :  0.125 Gm"},
        {3, "Each Tablet Contains      :  1.00 Gm"},
        {5, kBlueRule},
        {7, "Number of Tablets to Give :  0.13"},
        {24, kPressAnyKey}}},
      // Two decimals would show no tablets at all.
      {'1',
       "1",
       "400",
       {{1, "Dosage Ordered            :  1.00 Mg"},
        {3, "Each Tablet Contains      :  400.00 Mg"},
        {5, kBlueRule},
        {7, "Number of Tablets to Give :  0.0025"},
        {24, kPressAnyKey}}},
      {'1',
       "1.005",
       "0.125",
       {{1, "Dosage Ordered            :  1.005 Mg"},
        {3, "Each Tablet Contains      :  0.125 Mg"},
        {5, kBlueRule},
        {7, "Number of Tablets to Give :  8.04"},
        {24, kPressAnyKey}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.dose + " / " + c.tablet);
    ScriptedConsole keys = Choosing("1");
    // The unit is a single key, while the dose and the tablet content are lines ended with Enter,
    // which is why they are queued by different calls.
    const Frame& result = keys.Press(Char(c.unit)).Lines({c.dose, c.tablet}).LastScreen();
    EXPECT_EQ(ScreenRows(result), c.result);
    EXPECT_EQ(result.At(1, 5).attribute, console::MakeAttribute(1, 0));  // the blue rule
    EXPECT_EQ(keys.Bells(), 0);
  }
}

TEST_F(DrugDosages, EveryPromptShowsTheUnitChosen) {
  keys.PressEach("14");
  const Frame dose = Run();
  EXPECT_EQ(ScreenRows(dose), (Rows{{1, "Enter Dosage in mEq Ordered by Physician:"}}));
  // The prompt with mEq in it is 41 characters long, so the blank is in column 42 and typing
  // starts in column 43. A unit with a shorter name would move the cursor to the left.
  EXPECT_EQ(dose.cursorColumn, 43);  // after the prompt's closing blank
  // A separate script that chooses the same unit again and answers the first prompt, to show that
  // the unit reaches the second prompt too.
  EXPECT_EQ(ScreenRows(Choosing("14").Lines({"10"}).LastScreen()),
            (Rows{{1, "Enter Number of mEq of Drug Contained in 1 Tablet:"}}));
}

// Only the prompt that refused is repeated: in the cases that begin with 500, the accepted dose is
// kept and the question stays on the tablet.
TEST_F(DrugDosages, SolidRefusalsAskTheSamePromptAgainOnACleanScreen) {
  const struct {
    // The entries in order, the last of which is always refused. Those before it may be accepted
    // or refused themselves.
    std::vector<std::string> lines;
    std::string prompt;
    // One bell for each refused line, none for an accepted one: 500, 0, abc rings twice.
    int bells;
    // Kept apart from the typed lines because of the empty one, which the note calls "nothing
    // typed". After several refusals the note names only the latest.
    std::string refused;  // as the note names it
  } cases[] = {
      {{"0"}, "Enter Dosage in Mg Ordered by Physician:", 1, "0"},
      {{"abc"}, "Enter Dosage in Mg Ordered by Physician:", 1, "abc"},
      // An empty entry line is 0.
      {{""}, "Enter Dosage in Mg Ordered by Physician:", 1, "nothing typed"},
      {{"-3"}, "Enter Dosage in Mg Ordered by Physician:", 1, "-3"},
      {{"8 hours"}, "Enter Dosage in Mg Ordered by Physician:", 1, "8 hours"},
      {{"500", "-1"}, "Enter Number of Mg of Drug Contained in 1 Tablet:", 1, "-1"},
      {{"500", "250x"}, "Enter Number of Mg of Drug Contained in 1 Tablet:", 1, "250x"},
      {{"500", "0", "abc"}, "Enter Number of Mg of Drug Contained in 1 Tablet:", 2, "abc"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lines.back());
    ScriptedConsole keys = Choosing("11");
    EXPECT_EQ(ScreenRows(keys.Lines(c.lines).LastScreen()),
              (Rows{{1, c.prompt}, {25, RefusedAboveZero(c.refused)}}));
    EXPECT_EQ(keys.Bells(), c.bells);
  }
}

TEST_F(DrugDosages, AfterTheResultAnyKeyShowsTheDosageMenuAgain) {
  // The arrow's pending scan code is no key press of the menu, so the menu stays.
  keys.PressEach("11").Lines({"500", "250"}).Press(script::kRight);
  // The same kind of key pressed at the menu itself would lead to the main menu, as an earlier
  // test shows. Here its first half closes the result screen, and the second half must not be
  // taken as an answer to the menu.
  EXPECT_TRUE(OnDosageMenu(Run()));

  ScriptedConsole leaving = Choosing("11");
  // The q proves that the menu is really waiting after the arrow: a fresh key is still obeyed and
  // leaves for the main menu.
  leaving.Lines({"500", "250"}).Press(script::kRight).Press(Char('q'));
  EXPECT_TRUE(OnMainMenu(leaving.LastScreen()));
}

TEST_F(DrugDosages, LiquidLabelScreenAndItsInformationPanel) {
  // Shared by both halves of the test, since the panel is added below these rows and must not
  // disturb them.
  const Rows label = {
      {1, "Indicate Information Available from Label:"},
      {4, "           <1>  Number of Weight Units per ml is Specified"},
      {6, "           <2>  Concentration per ml is NOT Specified"},
      {24, kMoreInfoBar},
  };
  EXPECT_EQ(ScreenRows(Choosing("2").LastScreen()), label);

  // M shows the panel once; a second M, and any other key, only rings.
  keys.PressEach("2mM3");
  const Frame& panel = Run();
  // Starting from the label rows, the assignments add rows 15 to 22 and replace row 24, where the
  // bar that offers more information gives way to the plain one once the panel is shown.
  Rows expected = label;
  expected[15] = kBlueRule;
  expected[16] = "In determining volumes to give from vials, ampules, stock bottles, or even";
  expected[17] = "I.V. fluids, the 1st step is to identify the CONCENTRATION (strength) of the";
  expected[18] = "solution.  This is usually expressed on the label as a certain number of";
  expected[19] = "WEIGHT UNITS of the drug PER ML of solution, in which case you press <1>.";
  expected[20] = "On occasion a label will only tell you the TOTAL WEIGHT of the drug contained";
  expected[21] = "in the solution and the TOTAL VOLUME of solution, in which case you press <2>.";
  expected[22] = kBlueRule;
  expected[24] = kChoiceBar;
  EXPECT_EQ(ScreenRows(panel), expected);
  // Both rules around the panel are blue, while the text between them keeps the normal colour.
  EXPECT_EQ(panel.At(1, 15).attribute, console::MakeAttribute(1, 0));
  EXPECT_EQ(panel.At(1, 22).attribute, console::MakeAttribute(1, 0));
  EXPECT_EQ(panel.At(1, 16).attribute, script::kWhiteOnBlack);
  // Of the four keys, 2 opens the screen and the first m opens the panel, both silently. The
  // second M and the 3 ring once each.
  EXPECT_EQ(keys.Bells(), 2);

  // The choices stay open with the panel on the screen: 1 goes on to the unit menu as it would
  // without it.
  EXPECT_EQ(RowText(Choosing("2m1").LastScreen(), 1), "What are the WEIGHT UNITS of the Dosage?");
}

// The volume to give is the dose divided by the concentration: 125 / 50 = 2.50 ml. When the label
// gives only totals, the concentration is worked out first, 500 / 10 = 50 Mg per ml, and shown on
// a row of its own, which pushes the rule down to row 9 and the volume to row 11.
TEST_F(DrugDosages, LiquidDosages) {
  const struct {
    char form;
    // In the order of the prompts, not of the result rows. For form 1 these are the concentration
    // and the dose; for form 2 the total volume, the total weight and the dose. The dose is asked
    // last but shown first.
    std::vector<std::string> lines;
    Rows result;
  } cases[] = {
      {'1',
       {"50", "125"},
       {{1, "Dosage Ordered             :  125.00 Mg"},
        {3, "Concentration              :  50.00 Mg per ml"},
        {5, kBlueRule},
        {7, "Volume of Solution to Give :  2.50 ml"},
        {24, kPressAnyKey}}},
      {'2',
       {"10", "500", "125"},
       {{1, "Dosage Ordered             :  125.00 Mg"},
        {3, "Total Weight of Drug       :  500.00 Mg"},
        {5, "Total Volume of Solution   :  10.00 ml"},
        {7, "Concentration              :  50.00 Mg per ml"},
        {9, kBlueRule},
        {11, "Volume of Solution to Give :  2.50 ml"},
        {24, kPressAnyKey}}},
      // The volume comes from the unrounded concentration 33.333...: through the
      // 33.33 shown it would be 3000.30 ml.
      {'2',
       {"3", "100", "100000"},
       {{1, "Dosage Ordered             :  100000.00 Mg"},
        {3, "Total Weight of Drug       :  100.00 Mg"},
        {5, "Total Volume of Solution   :  3.00 ml"},
        {7, "Concentration              :  33.33 Mg per ml"},
        {9, kBlueRule},
        {11, "Volume of Solution to Give :  3000.00 ml"},
        {24, kPressAnyKey}}},
      // The typed figures as typed, where two decimals would show 0.05 and 0.01.
      {'1',
       {"0.05", "0.0125"},
       {{1, "Dosage Ordered             :  0.0125 Mg"},
        {3, "Concentration              :  0.05 Mg per ml"},
        {5, kBlueRule},
        {7, "Volume of Solution to Give :  0.25 ml"},
        {24, kPressAnyKey}}},
      // A concentration worked out keeps its two significant digits, 0.0040, but
      // not the zero that would end the decimals added for them.
      {'2',
       {"250", "1", "0.01"},
       {{1, "Dosage Ordered             :  0.01 Mg"},
        {3, "Total Weight of Drug       :  1.00 Mg"},
        {5, "Total Volume of Solution   :  250.00 ml"},
        {7, "Concentration              :  0.004 Mg per ml"},
        {9, kBlueRule},
        {11, "Volume of Solution to Give :  2.50 ml"},
        {24, kPressAnyKey}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lines.back());
    ScriptedConsole keys = Choosing("2");
    // The label form comes before the unit. All these cases use unit 1, milligrams, so the rows
    // expected say Mg throughout.
    keys.Press(Char(c.form)).Press(Char('1')).Lines(c.lines);
    EXPECT_EQ(ScreenRows(keys.LastScreen()), c.result);
  }
}

TEST_F(DrugDosages, LiquidPromptsOfBothLabelForms) {
  // Keys 2, 1 and 3: liquid, concentration given, grains. The prompt must carry the unit just
  // chosen.
  EXPECT_EQ(ScreenRows(Choosing("213").LastScreen()),
            (Rows{{1, "Enter Number of gr of Drug per ml of Solution:"}}));

  // Liquid, concentration not given, milligrams. Each use below replays these keys from the start
  // of the module.
  const std::string totals = "221";
  EXPECT_EQ(ScreenRows(Choosing(totals).LastScreen()),
            (Rows{{1, "Enter Total Volume (# of ml) of Solution:"}}));
  // The weight prompt takes three rows; the value is typed on the third, and a
  // refusal brings all three back.
  keys.PressEach(totals).Lines({"10", "0"});
  // The volume of 10 is accepted and then quoted inside the next prompt, as 10.00 ml. The 0 is
  // refused there, so the screen must be rebuilt with that volume still in it.
  const Frame& weight = Run();
  EXPECT_EQ(ScreenRows(weight), (Rows{
                                    {1, "Enter Total Weight ( # of Mg ) of Drug Contained in the"},
                                    {3, "10.00 ml of Solution:"},
                                    {25, RefusedAboveZero("0")},
                                }));
  // The last row of the prompt has 21 characters; after the blank in column 22 the entry starts in
  // column 23.
  EXPECT_EQ(weight.cursorColumn, 23);
  EXPECT_EQ(weight.cursorRow, 3);
  EXPECT_EQ(keys.Bells(), 1);
  EXPECT_EQ(ScreenRows(Choosing(totals).Lines({"10", "500"}).LastScreen()),
            (Rows{{1, "Enter Number of Mg of Drug Ordered by Physician:"}}));
}

// Children's dosage by body surface area.

TEST_F(DrugDosages, ChildrensUnitsScreenAndItsInformationPanel) {
  const Rows units = {
      {1, "The System of Units for the Child's Height and Weight is:"},
      {4, "           <1>  English"},
      {6, "           <2>  Metric"},
      {24, kMoreInfoBar},
  };
  EXPECT_EQ(ScreenRows(Choosing("3").LastScreen()), units);

  keys.PressEach("3Mm").Press(script::F(10));
  const Frame& panel = Run();
  // As with the liquid label, the panel goes below the choices and changes the bottom bar. This
  // one is shorter and begins at row 19.
  Rows expected = units;
  expected[19] = kBlueRule;
  expected[20] = "This module uses the body surface area method, which is considered to be the";
  expected[21] = "most accurate means of calculating a child's dose.";
  expected[22] = kBlueRule;
  expected[24] = kChoiceBar;
  EXPECT_EQ(ScreenRows(panel), expected);
  EXPECT_EQ(keys.Bells(), 3);  // M once, F10 twice

  // After the panel, 2 is still accepted as the metric system, which the unit in the height prompt
  // confirms.
  EXPECT_EQ(ScreenRows(Choosing("3m2").LastScreen()), (Rows{{1, "Enter Height in Centimeters:"}}));
}

// The child's dose fits adult dose x body surface area / 1.73, with the adult dose as the upper
// limit. For 500 Mg and an area of 0.70198 that is 202.9, shown as 203. With an area of 1.886 it
// would be 545, so 500 is shown.
TEST_F(DrugDosages, ChildrensDosages) {
  const struct {
    // Decides how the next two figures are read: '1' takes inches and pounds, '2' centimeters and
    // kilograms. The result shows both systems, metric first: 40 inches x 2.54 = 101.6 cm.
    char system;
    std::string height;
    std::string weight;
    // Held as text, because the way it is typed matters: its decimals are shown unchanged, and
    // they also reach the child's dose when that is capped or comes close to the cap.
    std::string adultDose;
    std::vector<std::string> rows;  // rows 1, 3, 5, 7 and 11
  } cases[] = {
      {'1',
       "40",
       "40",
       "500",
       {"Height of Child    :  101.6 cm or 40.00 inches",
        "Weight of Child    :  18.14 Kg or 40.00 pounds",
        "Body Surface Area  :  0.702 square meters", "Usual Adult Dose   :  500 Mg",
        "Child's Dose       :  203 Mg"}},
      {'2',
       "100",
       "15",
       "500",
       {"Height of Child    :  100.0 cm or 39.37 inches",
        "Weight of Child    :  15.00 Kg or 33.07 pounds",
        "Body Surface Area  :  0.640 square meters", "Usual Adult Dose   :  500 Mg",
        "Child's Dose       :  185 Mg"}},
      // The scaled dose, 545, is above the adult dose, which caps it.
      {'2',
       "180",
       "70",
       "500",
       {"Height of Child    :  180.0 cm or 70.87 inches",
        "Weight of Child    :  70.00 Kg or 154.32 pounds",
        "Body Surface Area  :  1.886 square meters", "Usual Adult Dose   :  500 Mg",
        "Child's Dose       :  500 Mg"}},
      // The dose comes from the unrounded area 0.70198: through the 0.702 shown it
      // would be 40578.
      {'1',
       "40",
       "40",
       "100000",
       {"Height of Child    :  101.6 cm or 40.00 inches",
        "Weight of Child    :  18.14 Kg or 40.00 pounds",
        "Body Surface Area  :  0.702 square meters", "Usual Adult Dose   :  100000 Mg",
        "Child's Dose       :  40577 Mg"}},
      // 0.3937 and 2.2046 as written: 1/2.54 would show 3937.01 inches, and the
      // reciprocal of 0.4535924 2204.62 pounds. The capped dose is the adult
      // dose as typed, with no decimal added to it.
      {'2',
       "10000",
       "1000",
       "1",
       {"Height of Child    :  10000.0 cm or 3937.00 inches",
        "Weight of Child    :  1000.00 Kg or 2204.60 pounds",
        "Body Surface Area  :  107.490 square meters", "Usual Adult Dose   :  1 Mg",
        "Child's Dose       :  1 Mg"}},
      // Capped, the child's dose shows the adult dose's own text, never a
      // rounding of it that reads larger (63 beside 62.5, 0.13 beside 0.125).
      {'2',
       "180",
       "70",
       "62.5",
       {"Height of Child    :  180.0 cm or 70.87 inches",
        "Weight of Child    :  70.00 Kg or 154.32 pounds",
        "Body Surface Area  :  1.886 square meters", "Usual Adult Dose   :  62.5 Mg",
        "Child's Dose       :  62.5 Mg"}},
      {'2',
       "180",
       "70",
       "0.125",
       {"Height of Child    :  180.0 cm or 70.87 inches",
        "Weight of Child    :  70.00 Kg or 154.32 pounds",
        "Body Surface Area  :  1.886 square meters", "Usual Adult Dose   :  0.125 Mg",
        "Child's Dose       :  0.125 Mg"}},
      // Just below the cap, 9.4539 shows with the adult dose's two decimals, so
      // that it cannot round to 9.5, above the 9.47 beside it.
      {'2',
       "130",
       "99.1",
       "9.47",
       {"Height of Child    :  130.0 cm or 51.18 inches",
        "Weight of Child    :  99.10 Kg or 218.48 pounds",
        "Body Surface Area  :  1.727 square meters", "Usual Adult Dose   :  9.47 Mg",
        "Child's Dose       :  9.45 Mg"}},
      // The adult dose as typed, and the child's with two significant digits,
      // where no decimals would show 0 Mg for both.
      {'2',
       "120",
       "22",
       "0.25",
       {"Height of Child    :  120.0 cm or 47.24 inches",
        "Weight of Child    :  22.00 Kg or 48.50 pounds",
        "Body Surface Area  :  0.860 square meters", "Usual Adult Dose   :  0.25 Mg",
        "Child's Dose       :  0.12 Mg"}},
      // Heights and weights as typed, in whichever units.
      {'2',
       "100.25",
       "15.125",
       "500",
       {"Height of Child    :  100.25 cm or 39.47 inches",
        "Weight of Child    :  15.125 Kg or 33.34 pounds",
        "Body Surface Area  :  0.643 square meters", "Usual Adult Dose   :  500 Mg",
        "Child's Dose       :  186 Mg"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.height + " / " + c.weight + " / " + c.adultDose);
    ScriptedConsole keys = Choosing("3");
    keys.Press(Char(c.system)).Lines({c.height, c.weight, c.adultDose});
    // The rule on row 9 and the bar on row 24 are the same in each case, so they are added here
    // and the table holds only the five rows that vary.
    EXPECT_EQ(ScreenRows(keys.LastScreen()), (Rows{
                                                 {1, c.rows[0]},
                                                 {3, c.rows[1]},
                                                 {5, c.rows[2]},
                                                 {7, c.rows[3]},
                                                 {9, kBlueRule},
                                                 {11, c.rows[4]},
                                                 {24, kPressAnyKey},
                                             }));
  }
}

TEST_F(DrugDosages, ChildrensPromptsAndRefusals) {
  const struct {
    char system;
    // May be empty, in which case the script stops at the first prompt with nothing typed. Where a
    // refusal is expected, the refused entry is the last one.
    std::vector<std::string> lines;
    std::string prompt;
    int bells;
  } cases[] = {
      {'1', {}, "Enter Height in Inches:", 0},
      {'1', {"0"}, "Enter Height in Inches:", 1},
      {'1', {"40"}, "Enter Weight in Pounds:", 0},
      {'1', {"40", "abc"}, "Enter Weight in Pounds:", 1},
      {'2', {"-100"}, "Enter Height in Centimeters:", 1},
      {'2', {"100", "-15"}, "Enter Weight in Kilograms:", 1},
      {'2', {"100", "15"}, "Enter Usual Adult Dose of Drug in Mg:", 0},
      {'2', {"100", "15", "0"}, "Enter Usual Adult Dose of Drug in Mg:", 1},
      {'2', {"100", "15", "500mg"}, "Enter Usual Adult Dose of Drug in Mg:", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.prompt + " " + std::to_string(c.lines.size()));
    ScriptedConsole keys = Choosing("3");
    Rows expected{{1, c.prompt}};
    // The note is expected only after a refusal. The condition also protects back(), which must
    // not be called on the empty list of the first case.
    if (c.bells > 0) expected[25] = RefusedAboveZero(c.lines.back());
    EXPECT_EQ(ScreenRows(keys.Press(Char(c.system)).Lines(c.lines).LastScreen()), expected);
    EXPECT_EQ(keys.Bells(), c.bells);
  }
}

// Mg/kg/day dosage.

TEST_F(DrugDosages, MgPerKgPerDayDosages) {
  // The daily total is the weight in kilograms times the dosage, and each dose is that total
  // divided by the number of doses: 70 x 30 = 2100, and 2100 / 3 = 700. A weight in pounds is
  // converted first: 20 pounds are 9.0718 Kg, and times 40 this gives 362.9, shown as 363.
  const struct {
    std::vector<std::string> lines;  // unit key, weight, dosage, doses
    Rows result;
  } cases[] = {
      {{"k", "70", "30", "3"},
       {{1, "Person's Weight           :  70.00 Kg or 154.32 pounds"},
        {3, "Dosage of Drug            :  30.0 Mg/Kg/Day"},
        {5, "Total Mg Per Day          :  2100"},
        {7, "Number of Doses Per Day   :  3"},
        {9, kBlueRule},
        {11, "Each Dose Will Be         :  700 Mg"},
        {24, kPressAnyKey}}},
      {{"p", "20", "40", "4"},
       {{1, "Person's Weight           :  9.07 Kg or 20.00 pounds"},
        {3, "Dosage of Drug            :  40.0 Mg/Kg/Day"},
        {5, "Total Mg Per Day          :  363"},
        {7, "Number of Doses Per Day   :  4"},
        {9, kBlueRule},
        {11, "Each Dose Will Be         :  91 Mg"},
        {24, kPressAnyKey}}},
      // Amounts of one digit take a decimal: no decimals would show 3 and 1.
      {{"k", "1", "2.6", "2"},
       {{1, "Person's Weight           :  1.00 Kg or 2.20 pounds"},
        {3, "Dosage of Drug            :  2.6 Mg/Kg/Day"},
        {5, "Total Mg Per Day          :  2.6"},
        {7, "Number of Doses Per Day   :  2"},
        {9, kBlueRule},
        {11, "Each Dose Will Be         :  1.3 Mg"},
        {24, kPressAnyKey}}},
      // The dosage as typed, where one decimal would show 0.1, and the doses
      // with the decimal their two significant digits need, where none would
      // show 1 and 1; the zero that would end it is dropped (0.5, not 0.50).
      {{"k", "10", "0.05", "1"},
       {{1, "Person's Weight           :  10.00 Kg or 22.05 pounds"},
        {3, "Dosage of Drug            :  0.05 Mg/Kg/Day"},
        {5, "Total Mg Per Day          :  0.5"},
        {7, "Number of Doses Per Day   :  1"},
        {9, kBlueRule},
        {11, "Each Dose Will Be         :  0.5 Mg"},
        {24, kPressAnyKey}}},
      // A whole amount shows no decimal added after it: "5.0 Mg" is read as 50.
      {{"k", "10", "1.5", "3"},
       {{1, "Person's Weight           :  10.00 Kg or 22.05 pounds"},
        {3, "Dosage of Drug            :  1.5 Mg/Kg/Day"},
        {5, "Total Mg Per Day          :  15"},
        {7, "Number of Doses Per Day   :  3"},
        {9, kBlueRule},
        {11, "Each Dose Will Be         :  5 Mg"},
        {24, kPressAnyKey}}},
      {{"k", "10", "0.3", "3"},
       {{1, "Person's Weight           :  10.00 Kg or 22.05 pounds"},
        {3, "Dosage of Drug            :  0.3 Mg/Kg/Day"},
        {5, "Total Mg Per Day          :  3"},
        {7, "Number of Doses Per Day   :  3"},
        {9, kBlueRule},
        {11, "Each Dose Will Be         :  1 Mg"},
        {24, kPressAnyKey}}},
      // Two significant digits count from the first digit that is not 0: 9.5,
      // not 10, and 0.095, not 0.10.
      {{"k", "1", "9.5", "1"},
       {{1, "Person's Weight           :  1.00 Kg or 2.20 pounds"},
        {3, "Dosage of Drug            :  9.5 Mg/Kg/Day"},
        {5, "Total Mg Per Day          :  9.5"},
        {7, "Number of Doses Per Day   :  1"},
        {9, kBlueRule},
        {11, "Each Dose Will Be         :  9.5 Mg"},
        {24, kPressAnyKey}}},
      {{"k", "1", "0.095", "1"},
       {{1, "Person's Weight           :  1.00 Kg or 2.20 pounds"},
        {3, "Dosage of Drug            :  0.095 Mg/Kg/Day"},
        {5, "Total Mg Per Day          :  0.095"},
        {7, "Number of Doses Per Day   :  1"},
        {9, kBlueRule},
        {11, "Each Dose Will Be         :  0.095 Mg"},
        {24, kPressAnyKey}}},
      // Halves: 2.5 and 1.25 take one decimal each, 1.25 going up to 1.3.
      {{"k", "10", "0.25", "2"},
       {{1, "Person's Weight           :  10.00 Kg or 22.05 pounds"},
        {3, "Dosage of Drug            :  0.25 Mg/Kg/Day"},
        {5, "Total Mg Per Day          :  2.5"},
        {7, "Number of Doses Per Day   :  2"},
        {9, kBlueRule},
        {11, "Each Dose Will Be         :  1.3 Mg"},
        {24, kPressAnyKey}}},
      // The largest count kept in 16 bits is taken as it is.
      {{"k", "10", "32767", "32767"},
       {{1, "Person's Weight           :  10.00 Kg or 22.05 pounds"},
        {3, "Dosage of Drug            :  32767.0 Mg/Kg/Day"},
        {5, "Total Mg Per Day          :  327670"},
        {7, "Number of Doses Per Day   :  32767"},
        {9, kBlueRule},
        {11, "Each Dose Will Be         :  10 Mg"},
        {24, kPressAnyKey}}},
      // Beyond the range of a Real the figures show as overflow, on their rows.
      {{"k", "10", "1e38", "2"},
       {{1, "Person's Weight           :  10.00 Kg or 22.05 pounds"},
        {3, "Dosage of Drug            :  100000000000000000000000000000000000000.0 Mg/Kg/Day"},
        {5, "Total Mg Per Day          :  Overflow"},
        {7, "Number of Doses Per Day   :  2"},
        {9, kBlueRule},
        {11, "Each Dose Will Be         :  Overflow Mg"},
        {24, kPressAnyKey}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lines[1] + " / " + c.lines[2] + " / " + c.lines[3]);
    ScriptedConsole keys = Choosing("4");
    // The unit is pressed as a key without Enter, so it is taken off the front and only the
    // entries from the second on are typed as lines. The braces build that shorter list from the
    // two iterators.
    keys.Press(Char(c.lines[0][0])).Lines({c.lines.begin() + 1, c.lines.end()});
    EXPECT_EQ(ScreenRows(keys.LastScreen()), c.result);
    // No entry in the table is refused, not even 1e38: the overflow appears in the results and is
    // not treated as a typing error.
    EXPECT_EQ(keys.Bells(), 0);
  }
}

TEST_F(DrugDosages, DividedDosesThatAreNotAWholeNumberFromOneIn16BitsAreRefused) {
  // 65539 would wrap to 3 in 16 bits; it is refused, as is anything else that
  // is not a whole number of doses from 1 to 32767.
  for (const std::string typed : {"0", "-2", "2.5", "65539", "32768", "$FFFF", "3x", "abc"}) {
    // The upper limit is tested from both sides: 32768 is refused here, and 32767 is accepted in
    // the table of the previous test. 2.5 would do at a prompt that asks for a number above 0, but
    // not at this one.
    SCOPED_TRACE(typed);
    ScriptedConsole keys = Choosing("4k");
    // The weight and the dosage are valid, so the refusal can only come from the third entry. This
    // prompt has a bar of its own on row 24, and its note states the range instead of the usual
    // "above 0".
    EXPECT_EQ(ScreenRows(keys.Lines({"70", "30", typed}).LastScreen()),
              (Rows{{1, "Enter Number of Divided Doses Per Day:"},
                    {24, kDividedDosesBar},
                    {25, "Not accepted: " + typed +
                             ". Type a whole number from 1 to 32767, then Enter."}}));
    EXPECT_EQ(keys.Bells(), 1);
  }
}

// The weight of 70 is accepted first and is not asked for again when the dosage is refused.
TEST_F(DrugDosages, DailyDosageRefusals) {
  for (const std::string typed : {"0", "-30", "", "abc", "30 mg"}) {
    SCOPED_TRACE(typed);
    ScriptedConsole keys = Choosing("4k");
    // The empty string stands for Enter alone, which counts as an entry at this prompt; the note
    // then has no text to quote and says so in words.
    EXPECT_EQ(ScreenRows(keys.Lines({"70", typed}).LastScreen()),
              (Rows{{1, "Enter Total Daily Dosage of Drug in Mg/Kg/Day:"},
                    {25, RefusedAboveZero(typed.empty() ? "nothing typed" : typed)}}));
    EXPECT_EQ(keys.Bells(), 1);
  }
}

}  // namespace
