// Mcg/kg/min I.V. flow rates, driven from the main menu as a nurse would.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "kit/console.h"
#include "scripted_console.h"

namespace {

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

using script::kPressAnyKey;
using script::kWhiteOnBlack;
using script::kWhiteOnMagenta;

// Each test starts at the weight question; a calculation answers it with the
// unit key and the weight typed, then types each entry as a line.
using McgKgMinFlowRates = script::ModuleTest<'4'>;

// The rule is 78 characters wide, and Results compares the whole of row 9 with it, so a change in
// width breaks every case there. The colour test probes column 78 as its last character.
const std::string kBlueRule(78, '\xC4');
const std::string kVolumePromptRow1 =
    "Enter the VOLUME in ml of the I.V. fluid in which you are going";
// The trailing blank is part of the prompt and must stay. The expected cursor column is this
// length plus one, 34 + 1 = 35, while row comparisons go through Trimmed to drop the blank.
const std::string kVolumePromptRow3 = "to mix the drug you wish to give: ";
// The double blanks around MILLIGRAMS matter: the inner blank on each side belongs to the
// highlight and the outer one does not. Removing one shifts the columns checked in the highlight
// test.
const std::string kDrugPromptRow1 =
    "Enter the total WEIGHT in  MILLIGRAMS  of the drug contained in";
// With its trailing blank the prompt is 53 characters long, so typing starts in column 54.
const std::string kDosePrompt = "Enter the DOSE ordered for the drug in  Mcg/Kg/Min : ";

TEST_F(McgKgMinFlowRates, StartsWithThePatientWeight) {
  EXPECT_EQ(RowText(Run(), 1), "Is Patient's Weight in <K>ilograms or <P>ounds?");
}

TEST_F(McgKgMinFlowRates, VolumePromptOnTwoRows) {
  keys.Press(Char('k')).Lines({"70"});
  const Frame& prompt = Run();
  ExpectScreen(prompt, {{1, kVolumePromptRow1}, {3, Trimmed(kVolumePromptRow3)}});
  EXPECT_EQ(prompt.cursorColumn, static_cast<int>(kVolumePromptRow3.size()) + 1);
  EXPECT_EQ(prompt.cursorRow, 3);
}

TEST_F(McgKgMinFlowRates, DrugWeightPromptWithMilligramsHighlighted) {
  keys.Press(Char('k')).Lines({"70", "250.5"});
  const Frame& prompt = Run();
  // The volume as typed, where no decimals would show 251.
  ExpectScreen(prompt, {{1, kDrugPromptRow1}, {3, "the 250.5 ml of solution:"}});
  // Row 3 holds 25 characters when the volume is 250.5, then one blank, which leaves the cursor in
  // column 27. A volume of another length would move it.
  EXPECT_EQ(prompt.cursorColumn, 27);
  EXPECT_EQ(prompt.cursorRow, 3);
  EXPECT_EQ(At(prompt, 26, 1), kWhiteOnBlack);
  // Columns 27 to 38 are the ten letters of MILLIGRAMS plus one blank on either side. Columns 26
  // and 39, checked around this loop, are the outer blanks and stay white on black, and column 63
  // is the last letter of the row.
  for (int column = 27; column <= 38; ++column) EXPECT_EQ(At(prompt, column, 1), kWhiteOnMagenta);
  EXPECT_EQ(At(prompt, 39, 1), kWhiteOnBlack);
  EXPECT_EQ(At(prompt, 63, 1), kWhiteOnBlack);
  EXPECT_EQ(At(prompt, 1, 3), kWhiteOnBlack);
}

TEST_F(McgKgMinFlowRates, DosePromptWithTheUnitHighlighted) {
  keys.Press(Char('k')).Lines({"70", "250", "200"});
  const Frame& prompt = Run();
  ExpectScreen(prompt, {{1, Trimmed(kDosePrompt)}});
  EXPECT_EQ(prompt.cursorColumn, static_cast<int>(kDosePrompt.size()) + 1);
  EXPECT_EQ(prompt.cursorRow, 1);
  EXPECT_EQ(At(prompt, 39, 1), kWhiteOnBlack);
  // The unit fills columns 41 to 50, and the highlight takes one more blank at each end. The colon
  // in column 52 and the blank in column 53 are already back to white on black.
  for (int column = 40; column <= 51; ++column) EXPECT_EQ(At(prompt, column, 1), kWhiteOnMagenta);
  EXPECT_EQ(At(prompt, 52, 1), kWhiteOnBlack);
  EXPECT_EQ(At(prompt, 53, 1), kWhiteOnBlack);

  // What is typed there is echoed in white on black, after the highlight.
  ScriptedConsole typing = Choosing("k");
  // The digits are pressed without Enter, so the dose prompt is still open and the echo can be
  // read from the last screen.
  const Frame& echoed = typing.Lines({"70", "250", "200"}).PressEach("56").LastScreen();
  EXPECT_EQ(Text(echoed, 54, 1, 1), "5");
  EXPECT_EQ(At(echoed, 54, 1), kWhiteOnBlack);
}

// One calculation and what its result screen must show. The unit is a single key press, while the
// weight and entries are typed as lines, so the order within entries has to follow the order of
// the prompts.
struct ResultCase {
  const char* name;
  char unit;
  std::string weight;
  std::vector<std::string> entries;  // volume, drug weight, dose
  // Keyed by screen row. A case lists just the rows it is about, and a labelled row it leaves out
  // is not compared for that case.
  std::map<int, std::string> rows;
};

// The expected rates follow dose x kilograms x volume / (milligrams x 16.67). For the first case
// that is 5 x 70 x 250 / (200 x 16.67) = 87500 / 3334 = 26.24. Rates of 10 or more are shown as
// whole numbers, with halves going up.
TEST_F(McgKgMinFlowRates, Results) {
  // Figures are padded to a minimum of decimals but keep extra ones that were typed: a drug weight
  // of 200 shows as 200.0 and a dose of 2.25 stays 2.25, while 70 kilograms shows as 70.00 and
  // 70.125 stays whole. Pounds worked out from kilograms get two decimals. Below 10, a rate of
  // 0.4999 rounds to 0.50 and shows as 0.5, without the closing zero.
  const ResultCase cases[] = {
      {"70 kg, 250 ml, 200 mg, 5: 26.24 shown as 26",
       'k',
       "70",
       {"250", "200", "5"},
       {{1, "Volume of I.V. Solution    :  250 ml"},
        {3, "Weight of Drug in Solution :  200.0 Mg"},
        {5, "Dosage Ordered             :  5.0 Mcg/Kg/Min"},
        {7, "Person's Weight            :  70.00 Kg or 154.32 pounds"},
        {11, "Flow Rate                  :  26 Microdrops per Minute"}}},
      {"70 kg, 250 ml, 400 mg, 5: 13.12 shown as 13",
       'K',
       "70",
       {"250", "400", "5"},
       {{3, "Weight of Drug in Solution :  400.0 Mg"},
        {11, "Flow Rate                  :  13 Microdrops per Minute"}}},
      {"80 kg, 500 ml, 400 mg, 10: 59.988 shown as 60",
       'k',
       "80",
       {"500", "400", "10"},
       {{1, "Volume of I.V. Solution    :  500 ml"},
        {5, "Dosage Ordered             :  10.0 Mcg/Kg/Min"},
        {7, "Person's Weight            :  80.00 Kg or 176.37 pounds"},
        {11, "Flow Rate                  :  60 Microdrops per Minute"}}},
      {"41.67 kg, 250 ml, 50 mg, 1: 12.4985 shown as 12 (13 with 1000 / 60)",
       'k',
       "41.67",
       {"250", "50", "1"},
       {{7, "Person's Weight            :  41.67 Kg or 91.87 pounds"},
        {11, "Flow Rate                  :  12 Microdrops per Minute"}}},
      {"a rate of exactly 12.5 shows 13",
       'k',
       "16.67",
       {"100", "4", ".5"},
       {{3, "Weight of Drug in Solution :  4.0 Mg"},
        {5, "Dosage Ordered             :  0.5 Mcg/Kg/Min"},
        {11, "Flow Rate                  :  13 Microdrops per Minute"}}},
      {"a half that the binary quotient misses by 2e-15 still goes up",
       'k',
       "16.67",
       {"250", "6", ".3"},
       // 0.3 x 16.67 x 250 / (6 x 16.67) = 12.5
       {{11, "Flow Rate                  :  13 Microdrops per Minute"}}},
      {"a drug weight typed .5",
       'k',
       "70",
       {"250", ".5", "1"},
       {{3, "Weight of Drug in Solution :  0.5 Mg"},
        // 70 x 250 / 8.335 = 2099.58
        {11, "Flow Rate                  :  2100 Microdrops per Minute"}}},
      {"a dose of 2.25 shows as typed, where one decimal would show 2.3",
       'k',
       "70",
       {"250", "50", "2.25"},
       {{5, "Dosage Ordered             :  2.25 Mcg/Kg/Min"},
        // 39375 / 833.5 = 47.24; with 2.3 it would be 48.29
        {11, "Flow Rate                  :  47 Microdrops per Minute"}}},
      // The figures as typed, where their fixed decimals would show 0.1 Mg and
      // 0.0 Mcg/Kg/Min.
      {"a small drug weight and dose",
       'k',
       "70",
       {"250", "0.05", "0.04"},
       {{1, "Volume of I.V. Solution    :  250 ml"},
        {3, "Weight of Drug in Solution :  0.05 Mg"},
        {5, "Dosage Ordered             :  0.04 Mcg/Kg/Min"},
        {7, "Person's Weight            :  70.00 Kg or 154.32 pounds"},
        // 0.04 x 70 x 250 / (0.05 x 16.67) = 839.83
        {11, "Flow Rate                  :  840 Microdrops per Minute"}}},
      // Below 10 microdrops a minute the rate keeps two significant digits:
      // no slow drip shows as 0.
      {"0.5 kg, 50 ml, 40 mg, 5: 0.1875 shown as 0.19",
       'k',
       "0.5",
       {"50", "40", "5"},
       {{11, "Flow Rate                  :  0.19 Microdrops per Minute"}}},
      {"1 kg, 50 ml, 60 mg, 10: 0.4999 shown as 0.5",
       'k',
       "1",
       {"50", "60", "10"},
       {{11, "Flow Rate                  :  0.5 Microdrops per Minute"}}},
      {"3.3 kg, 50 ml, 30 mg, 10: 3.2993 shown as 3.3",
       'k',
       "3.3",
       {"50", "30", "10"},
       {{11, "Flow Rate                  :  3.3 Microdrops per Minute"}}},
      {"a weight typed with three decimals shows them",
       'k',
       "70.125",
       {"250", "200", "5"},
       {{7, "Person's Weight            :  70.125 Kg or 154.60 pounds"}}},
      {"a weight in pounds is computed in kilograms",
       'p',
       "154",
       {"250", "200", "5"},
       {{7, "Person's Weight            :  69.85 Kg or 154.00 pounds"},
        // 69.8532296 x 5 x 250 / 3334 = 26.19
        {11, "Flow Rate                  :  26 Microdrops per Minute"}}},
  };
  for (const ResultCase& c : cases) {
    SCOPED_TRACE(c.name);
    // No unit is passed here because it comes from the case, which lets the table cover k, K and
    // p. The console is a named variable since its bell count is read after the screen.
    ScriptedConsole run = Choosing();
    const Frame& result = run.Press(Char(c.unit)).Lines({c.weight}).Lines(c.entries).LastScreen();
    for (const auto& [row, text] : c.rows) EXPECT_EQ(RowText(result, row), text) << "row " << row;
    EXPECT_EQ(RowText(result, 9), kBlueRule);
    // The labelled rows alternate with blank ones, so text that slips down by one row fails here
    // even when the case does not list that row. Rows 13 to 22 and row 25 are not looked at.
    for (const int row : {2, 4, 6, 8, 10, 12, 23}) EXPECT_EQ(RowText(result, row), "");
    EXPECT_EQ(RowText(result, 24), kPressAnyKey);
    // Forms such as .5 and a capital K must be accepted silently; a ring would mean that an entry
    // was refused along the way.
    EXPECT_EQ(run.Bells(), 0);
  }
}

TEST_F(McgKgMinFlowRates, ResultScreenColoursAndTheWayBack) {
  keys.Press(Char('k')).Lines({"70", "250", "200", "5"});
  const Frame& result = Run();
  // Samples the start, middle and last column of the rule.
  for (const int column : {1, 40, 78}) EXPECT_EQ(At(result, column, 9), MakeAttribute(1, 0));
  // Labels, colon and blanks take up 30 columns, so column 31 is the first digit of the rate.
  EXPECT_EQ(At(result, 31, 11), kWhiteOnBlack);
  EXPECT_EQ(At(result, 1, 24), kWhiteOnBlack);

  // Leaving the result screen ends the module, so each key needs a console of its own that goes
  // through the whole calculation again. The letter q counts as an ordinary key here, whereas at a
  // number prompt it is a refused entry.
  for (const Key key : {Char('q'), script::F(10), script::kEnter}) {
    ScriptedConsole back = Choosing("k");
    EXPECT_TRUE(OnMainMenu(back.Lines({"70", "250", "200", "5"}).Press(key).LastScreen()));
    EXPECT_EQ(back.Bells(), 0);
  }
}

// A refused entry rings once and brings its own prompt back on a cleared
// screen; the weight is not asked again, and the module goes on.
TEST_F(McgKgMinFlowRates, RefusedEntriesAskAgainOnAClearedScreen) {
  // Each prompt carries the entries needed to reach it and the row that proves the module moved
  // past it. The drug weight prompt repeats the volume, so its expected row 3 depends on the 250
  // in its own list.
  const struct {
    const char* prompt;
    std::vector<std::string> before;  // the entries accepted before this prompt
    std::map<int, std::string> rows;  // the prompt
    std::string next;                 // row 1 of the screen after an accepted entry
  } prompts[] = {
      {"volume", {}, {{1, kVolumePromptRow1}, {3, Trimmed(kVolumePromptRow3)}}, kDrugPromptRow1},
      {"drug weight",
       {"250"},
       {{1, kDrugPromptRow1}, {3, "the 250 ml of solution:"}},
       Trimmed(kDosePrompt)},
      {"dose", {"250", "200"}, {{1, Trimmed(kDosePrompt)}}, "Volume of I.V. Solution    :  250 ml"},
  };
  // The note repeats the entry exactly, keeping the case of q and Q, except where there is nothing
  // visible to repeat: empty and blank lines get words instead. 1e64 is refused although it is
  // above 0, while the overflow test enters 1e38 as a volume and gets a result.
  const struct {
    const char* typed;
    const char* named;  // as the note names it
  } refused[] = {
      {"0", "0"},
      {"-1", "-1"},
      {"", "nothing typed"},
      {"  ", "only blanks"},
      {"abc", "abc"},
      {"12abc", "12abc"},
      {"q", "q"},
      {"Q", "Q"},
      {"1e64", "1e64"},
      {"-.5", "-.5"},
  };
  // Every refused text is tried at every prompt, 3 x 10 = 30 pairs, each with two fresh consoles.
  for (const auto& p : prompts) {
    for (const auto& text : refused) {
      SCOPED_TRACE(std::string(p.prompt) + " \"" + text.typed + "\"");
      std::vector<std::string> entries = p.before;
      entries.push_back(text.typed);
      ScriptedConsole again = Choosing("k");
      const Frame& prompt = again.Lines({"70"}).Lines(entries).LastScreen();
      // The count covers the whole run, so it also shows that the entries before the refused one
      // rang nothing.
      EXPECT_EQ(again.Bells(), 1);
      std::map<int, std::string> rows = p.rows;
      // Adds the note to a copy of the prompt's rows, leaving the table unchanged for the next
      // refused text.
      rows[25] =
          std::string("Not accepted: ") + text.named + ". Type a number above 0, then Enter.";
      ExpectScreen(prompt, rows);

      // The second run replays everything with a valid 5 after the refused text. At the drug
      // weight prompt that is 70, 250, 0, 5, which must lead to the dose prompt; had the module
      // gone back to the volume, the 5 would have landed there and row 1 would differ.
      entries.push_back("5");
      ScriptedConsole goingOn = Choosing("k");
      EXPECT_EQ(RowText(goingOn.Lines({"70"}).Lines(entries).LastScreen(), 1), p.next);
      EXPECT_EQ(goingOn.Bells(), 1);
    }
  }
}

// A rate beyond the range of the numbers shows the overflow text in its place,
// and every other row stands where it belongs.
TEST_F(McgKgMinFlowRates, ARateBeyondTheNumberRangeShowsTheOverflowText) {
  // 10 x 70 x 1e38 / (1 x 16.67) is about 4.2e39. The volume itself is still within range, so it
  // is written out in full as a 1 and 38 zeros, and only the rate gives way to the overflow text.
  keys.Press(Char('k')).Lines({"70", "1e38", "1", "10"});
  ExpectScreen(Run(), {{1, "Volume of I.V. Solution    :  1" + std::string(38, '0') + " ml"},
                       {3, "Weight of Drug in Solution :  1.0 Mg"},
                       {5, "Dosage Ordered             :  10.0 Mcg/Kg/Min"},
                       {7, "Person's Weight            :  70.00 Kg or 154.32 pounds"},
                       {9, kBlueRule},
                       {11, "Flow Rate                  :  Overflow Microdrops per Minute"},
                       {24, kPressAnyKey}});

  // An overflow must not end the module early or block it: the result screen still waits for a key
  // and then returns to the main menu.
  ScriptedConsole back = Choosing("k");
  EXPECT_TRUE(OnMainMenu(back.Lines({"70", "1e38", "1", "10"}).Press(Char(' ')).LastScreen()));
}

}  // namespace
