// Standard I.V. flow rates, driven from the main menu as a nurse would.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "kit/console.h"
#include "scripted_console.h"

namespace {

using console::Attribute;
using console::Frame;
using console::Key;
using console::MakeAttribute;
using script::At;
using script::Char;
using script::ExpectScreen;
using script::OnMainMenu;
using script::RowText;
using script::ScriptedConsole;
using script::Text;
using script::Trimmed;

using script::kChoiceBar;
using script::kPressAnyKey;
using script::kWhiteOnBlack;

// What the user does, one step at a time: a step that ends in a return is a
// line typed at a prompt; any other step is pressed one key after another.
using StandardFlowRates = script::ModuleTest<'3'>;

// One byte of code page 437, a single vertical line. It is a std::string rather than a char so
// that it can be joined to literals below, and one byte takes one column, so column numbers can be
// counted from the strings.
const std::string kBar = "\xB3";
// The parentheses matter: braces would make a two-character string of the values 78 and C4.
// ExpectResults compares the row's text with this string exactly, so a rule of 77 or 79 columns
// fails.
const std::string kBlueRule(78, '\xC4');
const Attribute kDimmed = MakeAttribute(7, 0);
const Attribute kBlueOnBlack = MakeAttribute(1, 0);

// No key is pressed inside the module here, so the screen under test is the one it opens with.
TEST_F(StandardFlowRates, TypeScreen) {
  const Frame& screen = Run();
  ExpectScreen(screen,
               {
                   {1, "Choose Type of FLOW RATE:"},
                   {4, "    <1>  VOLUME-Determined Flow Rate"},
                   {6, "         " + kBar +
                           " A certain volume of I.V. fluid (in milliliters) is to be   " + kBar},
                   {7, "         " + kBar +
                           " infused over a certain time span (in hours).               " + kBar},
                   {10, "    <2>  WEIGHT-Determined Flow Rate"},
                   {12, "         " + kBar +
                            " A certain weight of an I.V. additive (drug or electrolyte) " + kBar},
                   {13, "         " + kBar +
                            " is to be infused per hour, e.g., insulin or heparin drip.  " + kBar},
                   {24, kChoiceBar},
               });
  // The right-hand bar stands in column 71: 9 blanks, a bar in column 10, 60 characters of text,
  // then the closing bar. Changing the wording without padding it back to 60 moves the bar and
  // fails here.
  EXPECT_EQ(Text(screen, 71, 6, 1), kBar);
  for (const int row : {1, 4, 6, 13, 24}) {
    // Attributes are checked on blank cells too. The text of row 1 ends at column 25, yet columns
    // 40 and 71 must still be white on black.
    for (const int column : {1, 10, 40, 71}) EXPECT_EQ(At(screen, column, row), kWhiteOnBlack);
  }
  EXPECT_EQ(keys.Bells(), 0);
}

TEST_F(StandardFlowRates, VolumeMenu) {
  // The step has no return, so it is a key press: 1 picks the volume-determined rate, and the
  // volume menu follows at once without Enter.
  ExpectScreen(keys.Steps({"1"}).LastScreen(),
               {
                   {1, "What is the VOLUME of I.V. fluid in milliliters?"},
                   {3, "           <1>  1000  ml"},
                   {5, "           <2>   500  ml"},
                   {7, "           <3>   250  ml"},
                   {9, "           <4>   Some Other Volume"},
                   {24, kChoiceBar},
               });
}

TEST_F(StandardFlowRates, UnitOfWeightMenu) {
  // Two key presses in one step: 2 picks the weight-determined rate, then 1 picks 1000 ml. The
  // volume menu comes before the unit menu on this path, so "2" alone would stop one screen short.
  ExpectScreen(keys.Steps({"21"}).LastScreen(),
               {
                   {1, "Choose the UNIT OF WEIGHT of the additive:"},
                   {3, "       <1>  Milligrams        [ Mg ]"},
                   {5, "       <2>  MilliEquivalents  [ mEq ]"},
                   {7, "       <3>  Units             [ U ]"},
                   {8, "            (for insulin, penicillin, heparin, etc.)"},
                   {10, "       <4>  Some Other Unit of Weight"},
                   {24, kChoiceBar},
               });
}

TEST_F(StandardFlowRates, DropFactorMenuWithItsDimmedNote) {
  // Keys and typed lines need separate steps: "11" presses 1 twice (volume type, 1000 ml), while
  // "8\r" is a line typed at the time span prompt. Joined as "118\r", all of it would count as one
  // typed line.
  const Frame& screen = keys.Steps({"11", "8\r"}).LastScreen();
  ExpectScreen(
      screen,
      {
          {1, "What is the DROP FACTOR (number of drops per ml) for your I.V. set?"},
          {3, "   " + kBar + " Note:  Check package literature.  Manufacturers may " + kBar},
          {4, "   " + kBar + " vary drop factors on their I.V. sets.               " + kBar},
          {6, "             <1>  10  gtt/ml  [ Travenol ]"},
          {8, "             <2>  15  gtt/ml  [ Abbott, McGaw ]"},
          {10, "             <3>  20  gtt/ml  [ Cutter ]"},
          {12, "             <4>  60  gtt/ml  [ Microdrop ]"},
          {14, "             <5>  Some Other Drop Factor"},
          {24, kChoiceBar},
      });
  // Column 58 follows from the text: 3 blanks, a bar in column 4, 53 characters, then this bar.
  EXPECT_EQ(Text(screen, 58, 4, 1), kBar);
  for (const int row : {3, 4}) {
    // The columns cover the left bar, the blank beside it, the text and the right bar, so the
    // whole box has to be dimmed and not just its words.
    for (const int column : {4, 5, 30, 58}) EXPECT_EQ(At(screen, column, row), kDimmed);
  }
  // White has to hold before the note and return after it. Column 14 is the "<" that opens a
  // choice, behind 13 blanks; a colour left dimmed after row 4 would show up at row 6.
  EXPECT_EQ(At(screen, 1, 1), kWhiteOnBlack);
  EXPECT_EQ(At(screen, 14, 6), kWhiteOnBlack);
  EXPECT_EQ(At(screen, 14, 14), kWhiteOnBlack);
  EXPECT_EQ(At(screen, 1, 24), kWhiteOnBlack);
}

// Each prompt on a cleared screen at row 1, the cursor right after its text.
TEST_F(StandardFlowRates, Prompts) {
  // The steps stop just short of answering the prompt under test. For {"24", "250.5\r", "1"}: 2
  // picks weight, 4 some other volume, 250.5 is typed for it, and 1 picks Mg. A unit typed by the
  // user is cut to 9 characters, so "micrograms" comes back as "microgram"; an empty one is
  // accepted and leaves two blanks in a row in the prompt.
  const struct {
    std::vector<std::string> steps;
    std::string prompt;
  } cases[] = {
      {{"14"}, "Enter VOLUME of I.V. fluid in ml: "},
      {{"11"}, "What is the TIME SPAN of the infusion in hours? "},
      {{"214"}, "Enter name or abbreviation of UNIT OF WEIGHT of additive: "},
      {{"211"}, "How many Mg of additive are contained in the 1000 ml of I.V. fluid? "},
      {{"222"}, "How many mEq of additive are contained in the 500 ml of I.V. fluid? "},
      {{"233", "40\r"}, "How many Units of additive are to be infused per hour? "},
      {{"214", "micrograms\r"},
       "How many microgram of additive are contained in the 1000 ml of I.V. fluid? "},
      {{"214", "micrograms\r", "5\r"},
       "How many microgram of additive are to be infused per hour? "},
      {{"214", "\r"}, "How many  of additive are contained in the 1000 ml of I.V. fluid? "},
      {{"24", "250.5\r", "1"},
       "How many Mg of additive are contained in the 250.5 ml of I.V. fluid? "},
      {{"11", "8\r", "5"}, "Enter the DROP FACTOR of your I.V. set: "},
  };
  for (const auto& c : cases) {
    // A console of its own for every case: the steps count from the type menu, and the bell count
    // starts from nothing.
    ScriptedConsole run = Choosing();
    const Frame& frame = run.Steps(c.steps).LastScreen();
    // The prompt's trailing blank cannot be told from an empty cell, so it is trimmed for this
    // comparison and checked through the cursor instead.
    ExpectScreen(frame, {{1, Trimmed(c.prompt)}});
    // Columns count from 1, so the cursor stands one past the prompt's length, its trailing blank
    // included. "Enter VOLUME of I.V. fluid in ml: " is 34 characters, which puts the cursor in
    // column 35.
    EXPECT_EQ(frame.cursorColumn, static_cast<int>(c.prompt.size()) + 1) << c.prompt;
    EXPECT_EQ(frame.cursorRow, 1) << c.prompt;
    EXPECT_EQ(run.Bells(), 0) << c.prompt;
  }
}

// A result screen: the rows from 1 to 23 that are not blank.
struct ResultCase {
  // Names the case in a failure message through SCOPED_TRACE; it takes no part in the comparison.
  const char* name;
  std::vector<std::string> steps;
  // Screen row, counted from 1, to its expected text. ExpectResults looks just at the rows listed,
  // so a case may leave out lines that another case covers. The overflow test hands the whole map
  // to ExpectScreen instead, and therefore lists the rule and the bottom bar as well.
  std::map<int, std::string> rows;
};

// Each case's result screen: its rows, the blue rule, the blank rows between,
// the bar, and no bell on the way.
template <std::size_t N>
void ExpectResults(const ResultCase (&cases)[N], int ruleRow,
                   std::initializer_list<int> blankRows) {
  for (const ResultCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Called through the class because this is a free function, not a member of the fixture. The
    // console is a named local so that it outlives the frame reference taken from it on the next
    // line.
    ScriptedConsole run = StandardFlowRates::Choosing();
    const Frame& result = run.Steps(c.steps).LastScreen();
    for (const auto& [row, text] : c.rows) EXPECT_EQ(RowText(result, row), text) << "row " << row;
    // The rule's row is a parameter because it depends on the path: row 7 after three lines of
    // input, row 11 after five, with a blank row behind every line.
    EXPECT_EQ(RowText(result, ruleRow), kBlueRule);
    for (const int row : blankRows) EXPECT_EQ(RowText(result, row), "");
    EXPECT_EQ(RowText(result, 24), kPressAnyKey);
    EXPECT_EQ(run.Bells(), 0);
  }
}

TEST_F(StandardFlowRates, VolumeDeterminedResults) {
  // Flow rate is volume / hours; drops a minute are volume x drop factor / (60 x hours). For the
  // first case, 1000 / 8 = 125 and 1000 x 15 / 480 = 31.25. Exact halves go up: 250 x 15 / 300 =
  // 12.5 must show 13 and 250 / 4 = 62.5 must show 63, where rounding a tie to the even digit
  // would give 12 and 62. Below 10 a rate keeps two significant digits, so 2.5 stays 2.5.
  const ResultCase cases[] = {
      {"1000 ml over 8 hours at 15 gtt/ml: 31.25 drops shown as 31",
       {"11", "8\r", "2"},
       {{1, "Volume of I.V. Fluid        :  1000 milliliters"},
        {3, "Time Span of Infusion       :  8.00 Hours"},
        {5, "Drop Factor                 :  15 gtt/ml"},
        {9, "Flow Rate                   :  125 ml/hr"},
        {11, "Number of Drops Per Minute  :  31 gtt/min"}}},
      {"at 10 gtt/ml, 20.83 drops shown as 21",
       {"11", "8\r", "1"},
       {{5, "Drop Factor                 :  10 gtt/ml"},
        {9, "Flow Rate                   :  125 ml/hr"},
        {11, "Number of Drops Per Minute  :  21 gtt/min"}}},
      {"500 ml over 6 hours at 20 gtt/ml",
       {"12", "6\r", "3"},
       {{1, "Volume of I.V. Fluid        :  500 milliliters"},
        {3, "Time Span of Infusion       :  6.00 Hours"},
        {9, "Flow Rate                   :  83 ml/hr"},
        {11, "Number of Drops Per Minute  :  28 gtt/min"}}},
      {"a time span typed .5 is half an hour",
       {"13", ".5\r", "2"},
       {{1, "Volume of I.V. Fluid        :  250 milliliters"},
        {3, "Time Span of Infusion       :  0.50 Hours"},
        {9, "Flow Rate                   :  500 ml/hr"},
        {11, "Number of Drops Per Minute  :  125 gtt/min"}}},
      {"exactly 12.5 drops a minute shows 13",
       {"13", "5\r", "2"},
       {{9, "Flow Rate                   :  50 ml/hr"},
        {11, "Number of Drops Per Minute  :  13 gtt/min"}}},
      {"exactly 62.5 ml/hr and 12.5 drops show 63 and 13",
       {"13", "4\r", "5", "12\r"},
       {{3, "Time Span of Infusion       :  4.00 Hours"},
        {5, "Drop Factor                 :  12 gtt/ml"},
        {9, "Flow Rate                   :  63 ml/hr"},
        {11, "Number of Drops Per Minute  :  13 gtt/min"}}},
      // A rate to set keeps two significant digits, where no decimals would show
      // 0, drops a minute as well as ml an hour; on a set of 60 drops a ml
      // the two are the same figure.
      {"250 ml over 1000 hours",
       {"13", "1000\r", "4"},
       {{3, "Time Span of Infusion       :  1000.00 Hours"},
        {9, "Flow Rate                   :  0.25 ml/hr"},
        {11, "Number of Drops Per Minute  :  0.25 gtt/min"}}},
      {"500 ml over 9 hours at 10 gtt/ml: 9.26 drops shown as 9.3",
       {"12", "9\r", "1"},
       {{9, "Flow Rate                   :  56 ml/hr"},
        {11, "Number of Drops Per Minute  :  9.3 gtt/min"}}},
      {"1000 ml over 80 hours at 12 gtt/ml: 2.5 drops, not 3",
       {"11", "80\r", "5", "12\r"},
       {{9, "Flow Rate                   :  13 ml/hr"},
        {11, "Number of Drops Per Minute  :  2.5 gtt/min"}}},
      {"250 ml over 100 hours at 60 gtt/ml: 2.5 and 2.5",
       {"13", "100\r", "4"},
       {{9, "Flow Rate                   :  2.5 ml/hr"},
        {11, "Number of Drops Per Minute  :  2.5 gtt/min"}}},
      {"a volume and a drop factor of their own",
       {"14", "1234.5\r", "2.5\r", "5", "12.5\r"},
       {{1, "Volume of I.V. Fluid        :  1234.5 milliliters"},
        {3, "Time Span of Infusion       :  2.50 Hours"},
        {5, "Drop Factor                 :  12.5 gtt/ml"},
        // 1234.5 / 2.5 = 493.8; 1234.5 x 12.5 / 150 = 102.875
        {9, "Flow Rate                   :  494 ml/hr"},
        {11, "Number of Drops Per Minute  :  103 gtt/min"}}},
  };
  // Rows 2 to 12 alternate between text and blank, with the rule in row 7. Row 13 is listed
  // because the weight path has its flow rate there, and nothing of that layout may appear here.
  ExpectResults(cases, 7, {2, 4, 6, 8, 10, 12, 13, 23});
}

TEST_F(StandardFlowRates, WeightDeterminedResults) {
  // The time span is not typed on this path but worked out as total / amount per hour, and the
  // rates follow from it: 500 / 20 = 25 hours, 250 / 25 = 10 ml/hr, 250 x 60 / (60 x 25) = 10
  // drops. The rates must use the unrounded hours, not the two decimals on the screen. Amounts
  // show at least one decimal and more if typed: 500 becomes 500.0, 0.25 stays 0.25.
  const ResultCase cases[] = {
      {"500 Units at 20 an hour in 250 ml, microdrops",
       {"23", "3", "500\r", "20\r", "4"},
       {{1, "Volume of I.V. Fluid        :  250 milliliters"},
        {3, "Total Additive in Infusion  :  500.0 Units"},
        {5, "Amount of Additive Per Hour :  20.0 Units"},
        {7, "Time Span of Infusion       :  25.00 Hours"},
        {9, "Drop Factor                 :  60 gtt/ml"},
        {13, "Flow Rate                   :  10 ml/hr"},
        {15, "Number of Drops Per Minute  :  10 gtt/min"}}},
      {"40 at 3 an hour in 1000 ml",
       {"21", "2", "40\r", "3\r", "3"},
       {{3, "Total Additive in Infusion  :  40.0 mEq"},
        {5, "Amount of Additive Per Hour :  3.0 mEq"},
        {7, "Time Span of Infusion       :  13.33 Hours"},
        {9, "Drop Factor                 :  20 gtt/ml"},
        {13, "Flow Rate                   :  75 ml/hr"},
        {15, "Number of Drops Per Minute  :  25 gtt/min"}}},
      {"250.5 ml shows as typed, where no decimals would show 251",
       {"24", "250.5\r", "1", "100\r", "50\r", "4"},
       {{1, "Volume of I.V. Fluid        :  250.5 milliliters"},
        {3, "Total Additive in Infusion  :  100.0 Mg"},
        {7, "Time Span of Infusion       :  2.00 Hours"},
        // 250.5 / 2 = 125.25 (with 251 it would be 125.5, shown as 126)
        {13, "Flow Rate                   :  125 ml/hr"},
        {15, "Number of Drops Per Minute  :  125 gtt/min"}}},
      // The amounts as typed, where one decimal would show 0.3 and 0.2.
      {"0.25 micrograms at 0.15 an hour",
       {"23", "4", "micrograms\r", "0.25\r", "0.15\r", "4"},
       {{3, "Total Additive in Infusion  :  0.25 microgram"},
        {5, "Amount of Additive Per Hour :  0.15 microgram"},
        {7, "Time Span of Infusion       :  1.67 Hours"},
        {13, "Flow Rate                   :  150 ml/hr"},
        {15, "Number of Drops Per Minute  :  150 gtt/min"}}},
      {"a unit of its own is cut to 9 characters",
       {"23", "4", "micrograms\r", "5\r", "2\r", "2"},
       {{3, "Total Additive in Infusion  :  5.0 microgram"},
        {5, "Amount of Additive Per Hour :  2.0 microgram"},
        {7, "Time Span of Infusion       :  2.50 Hours"},
        {13, "Flow Rate                   :  100 ml/hr"},
        {15, "Number of Drops Per Minute  :  25 gtt/min"}}},
      {"0.25 shows as typed; 0.125 hours, worked out, shows 0.13 and counts as 0.125",
       {"23", "3", ".25\r", "2\r", "2"},
       {{3, "Total Additive in Infusion  :  0.25 Units"},
        {5, "Amount of Additive Per Hour :  2.0 Units"},
        {7, "Time Span of Infusion       :  0.13 Hours"},
        // 250 / 0.125 (with 0.13 it would be 1923); 250 x 15 / 7.5
        {13, "Flow Rate                   :  2000 ml/hr"},
        {15, "Number of Drops Per Minute  :  500 gtt/min"}}},
  };
  // Two extra lines, the total additive and the amount per hour, each with its blank row, move the
  // rule four rows down from 7 to 11.
  ExpectResults(cases, 11, {2, 4, 6, 8, 10, 12, 14, 16, 23});
}

TEST_F(StandardFlowRates, ResultScreenColoursAndTheWayBack) {
  const Frame& result = keys.Steps({"11", "8\r", "2"}).LastScreen();
  EXPECT_EQ(At(result, 1, 1), kWhiteOnBlack);
  // Column 32 holds the first digit of the flow rate: the label and its padding take 28 columns,
  // the colon is in 29, and two blanks follow.
  EXPECT_EQ(At(result, 32, 9), kWhiteOnBlack);
  // Both ends and the middle of the 78-column rule, so that a rule coloured in part fails.
  for (const int column : {1, 40, 78}) EXPECT_EQ(At(result, column, 7), kBlueOnBlack);
  EXPECT_EQ(At(result, 1, 24), kWhiteOnBlack);

  // Any key, an extended one too, leads back to the main menu.
  for (const Key key : {Char(' '), script::F(1), script::kEscape}) {
    // The key leaves the module, so every key needs a run of its own up to the result screen.
    ScriptedConsole run = Choosing();
    EXPECT_TRUE(OnMainMenu(run.Steps({"11", "8\r", "2"}).Press(key).LastScreen()));
    // An extended key gives two codes. If the result screen took just the first, the second would
    // be left for the main menu to read; no bell shows that it was not refused there.
    EXPECT_EQ(run.Bells(), 0);
  }
}

// A wrong key at a menu rings and the menu waits, unchanged, for another; the
// module goes on with the next right key.
TEST_F(StandardFlowRates, MenusRefuseEveryKeyThatIsNotAChoice) {
  const struct {
    const char* menu;
    // Leads to the menu under test. It is empty for the type menu, which is already on the screen
    // when the module opens.
    std::vector<std::string> steps;
    char rightKey;
    // Row 1 of the screen that the right key leads to, which proves that the key was taken as a
    // choice.
    std::string nextRow1;
  } menus[] = {
      {"type", {}, '1', "What is the VOLUME of I.V. fluid in milliliters?"},
      {"volume", {"1"}, '3', "What is the TIME SPAN of the infusion in hours?"},
      {"unit", {"21"}, '1', "How many Mg of additive are contained in the 1000 ml of I.V. fluid?"},
      {"drop factor", {"11", "8\r"}, '5', "Enter the DROP FACTOR of your I.V. set:"},
  };
  // Extended keys give two codes, a 0 and the scan code, and both are refused:
  // Alt-N leaves 49, the code of "1", and the Right arrow 77.
  const struct {
    Key key;
    // Rings expected: 1 for a key with a single code, 2 for an extended key. The list is shared by
    // four menus, so it holds no key that is a choice at one of them: the drop factor menu goes up
    // to 5, which makes 6 the first digit refused everywhere.
    int bells;
  } wrongKeys[] = {
      {script::kEscape, 1}, {Char('x'), 1},      {Char('Q'), 1},     {Char('0'), 1},
      {Char('6'), 1},       {script::kEnter, 1}, {script::F(10), 2}, {script::Alt('n'), 2},
      {script::kRight, 2},  {script::F(1), 2},
  };
  for (const auto& menu : menus) {
    for (const auto& wrong : wrongKeys) {
      SCOPED_TRACE(std::string(menu.menu) + " menu, key " + std::to_string(wrong.key.code) + "/" +
                   std::to_string(wrong.key.scan));
      const std::vector<std::string>& steps = menu.steps;
      // Copied, not bound by reference, because the console is a temporary that ends with this
      // statement while the frame is still needed for the comparison below.
      const Frame before = Choosing().Steps(steps).LastScreen();

      ScriptedConsole refused = Choosing();
      const Frame& after = refused.Steps(steps).Press(wrong.key).LastScreen();
      EXPECT_EQ(refused.Bells(), wrong.bells);
      // Compares the cells alone, so a menu redrawn identically would pass, and the cursor's place
      // is not covered here.
      EXPECT_EQ(after.cells, before.cells);  // the menu as it stood

      // A fresh console replays the steps and the wrong key before the right one. The bell count
      // must stay at the wrong key's own figure, so the right key may not ring.
      ScriptedConsole goingOn = Choosing();
      goingOn.Steps(steps).Press(wrong.key).Press(Char(menu.rightKey));
      EXPECT_EQ(RowText(goingOn.LastScreen(), 1), menu.nextRow1);
      EXPECT_EQ(goingOn.Bells(), wrong.bells);
    }
  }
}

// A refused value rings once and brings the same prompt back on a cleared
// screen; the module goes on with a value it accepts.
struct RefusalCase {
  // Written without its trailing blank, unlike the prompts of the Prompts test; the cursor check
  // has to allow for that.
  const char* prompt;
  std::vector<std::string> steps;  // to reach the prompt
  // Tried one at a time, each in its own run. The return is added by the test, so "" stands for
  // Enter alone.
  std::vector<std::string> refused;
  std::string accepted;  // then, with the next step,
  std::string next;      // the screen that follows, by its row 1
};

// How the bottom row's note names what was refused.
std::string Named(const std::string& refused) {
  // This test has to come first: find_first_not_of gives npos for an empty string too, so Enter
  // alone would otherwise be reported as "only blanks".
  if (refused.empty()) return "nothing typed";
  if (refused.find_first_not_of(' ') == std::string::npos) return "only blanks";
  return refused;
}

TEST_F(StandardFlowRates, RefusedValuesAskAgainOnAClearedScreen) {
  // The lists differ because the prompts read differently. Volume and drop factor pass over a
  // blank line, so "" is missing from theirs; the time span takes its whole line, so "8 hours" is
  // refused there. 1e39 is refused while the overflow test gets 1e38 accepted, which puts the
  // upper limit between the two.
  const RefusalCase cases[] = {
      {"Enter VOLUME of I.V. fluid in ml:",
       {"14"},
       {"0", "-5", "abc", "12abc", "1,000", "1e39", "q"},
       "300",
       "What is the TIME SPAN of the infusion in hours?"},
      {"What is the TIME SPAN of the infusion in hours?",
       {"11"},
       {"0", "-2", "abc", "", "   ", "8h", "q", "Q", "-.5", "8 hours", "1:30", "1/2"},
       "8",
       "What is the DROP FACTOR (number of drops per ml) for your I.V. set?"},
      {"How many Units of additive are contained in the 500 ml of I.V. fluid?",
       {"223"},
       {"0", "-1", "", "abc", "q"},
       "500",
       "How many Units of additive are to be infused per hour?"},
      {"How many Units of additive are to be infused per hour?",
       {"223", "500\r"},
       {"0", "-20", "", "x"},
       "20",
       "What is the DROP FACTOR (number of drops per ml) for your I.V. set?"},
      {"Enter the DROP FACTOR of your I.V. set:",
       {"11", "8\r", "5"},
       {"0", "-15", "gtt", "15gtt", "q"},
       "15",
       "Volume of I.V. Fluid        :  1000 milliliters"},
  };
  for (const RefusalCase& c : cases) {
    for (const std::string& refused : c.refused) {
      SCOPED_TRACE(std::string(c.prompt) + " \"" + refused + "\"");
      std::vector<std::string> steps = c.steps;
      steps.push_back(refused + "\r");
      ScriptedConsole again = Choosing();
      const Frame& prompt = again.Steps(steps).LastScreen();
      EXPECT_EQ(again.Bells(), 1);
      // Both rows are checked together: the prompt back in row 1 and the reason in row 25. For
      // Enter alone the note reads "Not accepted: nothing typed. Type a number above 0, then
      // Enter."
      ExpectScreen(prompt, {{1, c.prompt},
                            {25, "Not accepted: " + Named(refused) +
                                     ". Type a number above 0, then Enter."}});
      // Writing the note at the bottom must not leave the cursor there; typing goes on behind the
      // prompt.
      EXPECT_EQ(prompt.cursorRow, 1);
      // One column for the trailing blank that the case leaves out and one because columns count
      // from 1: 33 characters of the volume prompt give column 35, the same place as when it was
      // first asked.
      EXPECT_EQ(prompt.cursorColumn, static_cast<int>(std::string(c.prompt).size()) + 2);

      // The steps now hold the refused value followed by the accepted one, and a new console
      // replays them from the start.
      steps.push_back(c.accepted + "\r");
      ScriptedConsole goingOn = Choosing();
      EXPECT_EQ(RowText(goingOn.Steps(steps).LastScreen(), 1), c.next);
      // Still one ring, the refused value's; the accepted value adds none.
      EXPECT_EQ(goingOn.Bells(), 1);
    }
  }
}

// The volume and drop factor are read as the first word of a line: blank
// lines are passed over, and what follows the number on its line is dropped.
TEST_F(StandardFlowRates, TypedVolumeAndDropFactorAreReadAsOneWord) {
  const Frame waiting = Choosing().Steps({"14", "\r"}).LastScreen();
  EXPECT_EQ(RowText(waiting, 1), "Enter VOLUME of I.V. fluid in ml:");
  // Enter alone just moves the cursor to the start of the next row. The prompt stays where it was
  // and is not asked again, unlike after a refused value, which clears the screen.
  EXPECT_EQ(waiting.cursorRow, 2);
  EXPECT_EQ(waiting.cursorColumn, 1);

  // The blank line and the leading blanks are skipped, and 300 is taken. The rest of that line, "
  // ml", must be gone before the time span is read, or it would spoil the 3 typed there. Then 300
  // / 3 = 100 ml/hr and 300 x 20 / 180 = 33.3 drops, shown as 33.
  const Frame& result =
      keys.Steps({"14", "\r", "  300 ml\r", "3\r", "5", "\r", "20 gtt/ml\r"}).LastScreen();
  EXPECT_EQ(RowText(result, 1), "Volume of I.V. Fluid        :  300 milliliters");
  EXPECT_EQ(RowText(result, 5), "Drop Factor                 :  20 gtt/ml");
  EXPECT_EQ(RowText(result, 9), "Flow Rate                   :  100 ml/hr");
  EXPECT_EQ(RowText(result, 11), "Number of Drops Per Minute  :  33 gtt/min");
  EXPECT_EQ(keys.Bells(), 0);
}

// A result beyond the range of the numbers shows the overflow text in its
// place, and every other row stands where it belongs.
TEST_F(StandardFlowRates, ResultsBeyondTheNumberRangeShowTheOverflowText) {
  // Just the figures that go out of range are replaced. In the first case 1000 x 1e38 is too
  // large, but the flow rate does not use the drop factor and stays 125. In the second, 1 / 1e38
  // hours still fits, while dividing 1000 ml by it does not. The 1 with 38 zeros must come out
  // digit for digit, although binary floating point cannot hold 1e38 exactly.
  const ResultCase cases[] = {
      {"a drop factor of 1e38",
       {"11", "8\r", "5", "1e38\r"},
       {{1, "Volume of I.V. Fluid        :  1000 milliliters"},
        {3, "Time Span of Infusion       :  8.00 Hours"},
        {5, "Drop Factor                 :  1" + std::string(38, '0') + " gtt/ml"},
        {7, kBlueRule},
        {9, "Flow Rate                   :  125 ml/hr"},
        {11, "Number of Drops Per Minute  :  Overflow gtt/min"},
        {24, kPressAnyKey}}},
      {"an additive per hour of 1e38",
       {"21", "3", "1\r", "1e38\r", "2"},
       {{1, "Volume of I.V. Fluid        :  1000 milliliters"},
        {3, "Total Additive in Infusion  :  1.0 Units"},
        {5, "Amount of Additive Per Hour :  1" + std::string(38, '0') + ".0 Units"},
        // 1e-38 hours, worked out to its two significant digits, the zero that
        // would end them dropped.
        {7, "Time Span of Infusion       :  0." + std::string(37, '0') + "1 Hours"},
        {9, "Drop Factor                 :  15 gtt/ml"},
        {11, kBlueRule},
        {13, "Flow Rate                   :  Overflow ml/hr"},
        {15, "Number of Drops Per Minute  :  Overflow gtt/min"},
        {24, kPressAnyKey}}},
  };
  for (const ResultCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The temporary console lives until the end of the full statement, so its frame can be passed
    // straight on.
    ExpectScreen(Choosing().Steps(c.steps).LastScreen(), c.rows);
    // An overflow does not end the module early: the result screen still waits for a key, and that
    // key leads back to the main menu.
    EXPECT_TRUE(OnMainMenu(Choosing().Steps(c.steps).Press(Char(' ')).LastScreen()));
  }
}

}  // namespace
