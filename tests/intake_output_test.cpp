// The intake-and-output tally, driven from the main menu as a nurse would.
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "kit/console.h"
#include "scripted_console.h"

namespace {

using console::Attribute;
using console::Frame;
using console::MakeAttribute;
using script::At;
using script::Char;
using script::OnMainMenu;
using script::RowText;
using script::ScriptedConsole;
using script::Text;
using script::Trimmed;

using script::kEnterCorrect;
using script::kIntakePrompt;
using script::kNumberOfItem;
using script::kOutputPrompt;
using script::kWhiteOnBlack;
using script::kWhiteOnGreen;
using script::kWhiteOnMagenta;
using script::kWhiteOnRed;
using script::kYellowOnBlue;
using script::kZeroCorrectOrQuit;
using script::kZeroOrQuit;

// Each volume is typed and entered as a line. A whole patient is six intake
// volumes, a key on to the output, seven output volumes, a key on to the
// summary.
using IntakeOutput = script::ModuleTest<'1'>;

// Items stand on every other row: item 1 on row 6, item 6 on row 16, item 7 (output sheet only) on
// row 18. Any item number gives a row, so callers must keep to the items the sheet has.
int ItemRow(int item) { return 6 + 2 * (item - 1); }
// The volume field is columns 55 to 59. The text comes back untrimmed, so a comparison with "
// 500" checks the right alignment too, and five blanks mean that no volume has been accepted yet.
std::string Value(const Frame& frame, int item) { return Text(frame, 55, ItemRow(item), 5); }

// No key is scripted beyond those that open the module, so the frame is the sheet as it stands
// waiting for the first volume.
TEST_F(IntakeOutput, IntakeSheetHeaderLabelsAndTheFirstItemHighlighted) {
  const Frame& sheet = Run();
  EXPECT_EQ(RowText(sheet, 1), "\xDA" + std::string(10, '\xC4') + "\xBF");
  EXPECT_EQ(RowText(sheet, 2), "\xB3  INTAKE  \xB3       This Intake is on the  1st  Patient.");
  EXPECT_EQ(RowText(sheet, 3), "\xC0" + std::string(10, '\xC4') + "\xD9");
  EXPECT_EQ(RowText(sheet, 4), std::string(78, '\xC4'));
  // The arrow falls in column 59, the last column of the volume field, so it points down at the
  // units digit of the volumes below.
  EXPECT_EQ(RowText(sheet, 5), std::string(58, ' ') + "\x1F");
  for (int column = 1; column <= 12; ++column) {
    for (int row = 1; row <= 3; ++row) EXPECT_EQ(At(sheet, column, row), kWhiteOnMagenta);
  }
  EXPECT_EQ(At(sheet, 20, 2), kWhiteOnBlack);
  // The patient tag is " 1st " with a blank on each side, columns 42 to 46. Checking both ends and
  // column 47 shows that the red stops with the tag.
  EXPECT_EQ(At(sheet, 42, 2), kWhiteOnRed);
  EXPECT_EQ(At(sheet, 46, 2), kWhiteOnRed);
  EXPECT_EQ(At(sheet, 47, 2), kWhiteOnBlack);
  EXPECT_EQ(At(sheet, 1, 4), MakeAttribute(5, 0));
  EXPECT_EQ(At(sheet, 59, 5), MakeAttribute(5, 0));

  // Each label is 26 characters wide, so from column 20 its colon lands in column 45. The loop
  // below relies on that when it checks the colour at the first and last column of a label.
  const char* labels[] = {
      "Oral Fluids              :", "I.V. Fluids              :", "Blood and Blood Products :",
      "N.G. Tube Irrigant       :", "Bladder Irrigant         :", "All Other Fluid Intake   :"};
  for (int item = 1; item <= 6; ++item) {
    EXPECT_EQ(RowText(sheet, ItemRow(item)), std::string(19, ' ') + labels[item - 1]);
    const Attribute expected = item == 1 ? kWhiteOnMagenta : kWhiteOnBlack;
    EXPECT_EQ(At(sheet, 20, ItemRow(item)), expected);
    EXPECT_EQ(At(sheet, 45, ItemRow(item)), expected);
  }
  // Item 1 has nothing before it to correct, so the prompt leaves that choice out. It appears once
  // the first item is accepted.
  EXPECT_EQ(RowText(sheet, 24), kZeroOrQuit);
  // The typed text starts at column 48, apart from the field at 55 where the accepted volume is
  // shown.
  EXPECT_EQ(sheet.cursorColumn, 48);
  EXPECT_EQ(sheet.cursorRow, 6);
}

// Two lines leave the sheet waiting at item 3, so one frame shows both accepted volumes, the plain
// label of a finished item and the highlight on row 10.
TEST_F(IntakeOutput, AnAcceptedVolumeStandsRightAlignedAndTheNextItemIsHighlighted) {
  keys.Lines({"500", "  25"});
  const Frame& sheet = Run();
  EXPECT_EQ(Value(sheet, 1), "  500");
  EXPECT_EQ(Value(sheet, 2), "   25");  // leading blanks are skipped
  EXPECT_EQ(At(sheet, 55, 6), kWhiteOnBlack);
  EXPECT_EQ(At(sheet, 20, 6), kWhiteOnBlack);  // the highlight has ended
  EXPECT_EQ(At(sheet, 20, 10), kWhiteOnMagenta);
  EXPECT_EQ(Trimmed(Text(sheet, 48, 6, 7)), "");      // the typed text is gone
  EXPECT_EQ(RowText(sheet, 24), kZeroCorrectOrQuit);  // after the first item
  EXPECT_EQ(keys.Bells(), 0);
}

// The volumes are chosen so that rounding before adding would show: 0.4 three times, an empty
// entry counted as 0, 100 and 1000 make 1101.2, shown as 1101, whereas the rounded figures on the
// sheet would add up to 1100.
TEST_F(IntakeOutput, SubtotalInTheSheetColoursWithItsPrompt) {
  keys.Lines({"0.4", "0.4", "0.4", "", "100", "1000"});
  const Frame& sheet = Run();
  EXPECT_EQ(Value(sheet, 1), "    0");  // fractions are shown rounded but kept
  EXPECT_EQ(Value(sheet, 4), "    0");
  // The rule takes row 18, two rows below item 6, and the sub-total row 20. The output sheet has
  // one more item, so there both stand two rows lower.
  EXPECT_EQ(Text(sheet, 55, 18, 5), std::string(5, '\xC4'));
  EXPECT_EQ(At(sheet, 55, 18), MakeAttribute(14, 0));
  EXPECT_EQ(Text(sheet, 20, 20, 40), "Sub-Total for Intake     :          1101");
  EXPECT_EQ(At(sheet, 20, 20), kWhiteOnBlack);
  EXPECT_EQ(At(sheet, 55, 20), kWhiteOnMagenta);
  EXPECT_EQ(At(sheet, 59, 20), kWhiteOnMagenta);
  EXPECT_EQ(RowText(sheet, 24), kIntakePrompt + "OUTPUT ]");
  // Columns count from 1 and the prompt starts in column 1, so the word after it begins one past
  // the prompt's length. OUTPUT has six letters, so its colour runs from `word` to `word + 5`.
  const int word = static_cast<int>(kIntakePrompt.size()) + 1;
  EXPECT_EQ(At(sheet, word - 1, 24), kWhiteOnBlack);
  EXPECT_EQ(At(sheet, word, 24), kWhiteOnGreen);
  EXPECT_EQ(At(sheet, word + 5, 24), kWhiteOnGreen);
  EXPECT_EQ(At(sheet, word + 6, 24), kWhiteOnBlack);
}

// The two sheets are filled with different counts of volumes, so a sum carried over would show:
// intake makes 21 and output must show 28, not 49. The 'x' stands for a key other than C and Q at
// the sub-total prompt.
TEST_F(IntakeOutput, OutputSheetAfterTheIntakeSubtotal) {
  keys.Lines({"1", "2", "3", "4", "5", "6"});
  keys.Press(Char('x'));
  keys.Lines({"1", "2", "3", "4", "5", "6", "7"});
  const Frame& sheet = Run();
  EXPECT_EQ(RowText(sheet, 2), "\xB3  OUTPUT  \xB3       This Output is on the  1st  Patient.");
  EXPECT_EQ(At(sheet, 1, 1), kWhiteOnGreen);
  EXPECT_EQ(At(sheet, 1, 4), MakeAttribute(2, 0));
  EXPECT_EQ(Trimmed(Text(sheet, 20, 18, 40)), "All Other Fluid Output   :             7");
  EXPECT_EQ(Text(sheet, 55, 20, 5), std::string(5, '\xC4'));
  EXPECT_EQ(Text(sheet, 20, 22, 40), "Sub-Total for Output     :            28");
  EXPECT_EQ(At(sheet, 55, 22), kWhiteOnGreen);
  EXPECT_EQ(RowText(sheet, 24), kOutputPrompt + "SUMMARY ]");
  EXPECT_EQ(At(sheet, static_cast<int>(kOutputPrompt.size()) + 1, 24), kYellowOnBlue);
}

// With a single earlier item there is nothing to choose, so no item question comes between the C
// and the new entry. Once 300 is accepted, item 2, where C was typed, is asked again.
TEST_F(IntakeOutput, CAtTheSecondItemGoesStraightToItemOne) {
  keys.Lines({"200", "c"});
  keys.TypeAhead("300\r");
  Run();
  const auto& frames = keys.Frames();
  // The last frame shows item 2 asked again, so the one before it is the screen as it stood while
  // item 1 was being corrected.
  const Frame& correcting = frames[frames.size() - 2];
  EXPECT_EQ(RowText(correcting, 24), kEnterCorrect);
  EXPECT_EQ(At(correcting, 20, 6), kWhiteOnMagenta);
  EXPECT_EQ(At(correcting, 20, 8), kWhiteOnBlack);
  EXPECT_EQ(Text(correcting, 16, 6, 2), "  ");          // no item numbers for one item
  EXPECT_EQ(Trimmed(Text(correcting, 48, 6, 30)), "");  // the old value is gone while it is entered

  const Frame& back = frames.back();  // item 2 asked again
  EXPECT_EQ(Value(back, 1), "  300");
  EXPECT_EQ(At(back, 20, 8), kWhiteOnMagenta);
  EXPECT_EQ(RowText(back, 24), kZeroCorrectOrQuit);  // the first item's acceptance rewrote row 24
  EXPECT_EQ(keys.Bells(), 0);
}

// C is typed at item 4, so the choices are items 1 to 3. Item 4 itself is refused like any other
// key, and the question stays up until an offered number comes.
TEST_F(IntakeOutput, CorrectionOffersTheEarlierItemsAndRefusesEveryOtherKey) {
  keys.Lines({"1", "2", "3", "c"});
  keys.Press(Char('4')).Press(Char('0')).Press(Char('q')).Press(script::kEnter);
  keys.Press(script::kEscape).Press(script::Alt('n')).Press(script::F(2));
  const Frame& asking = Run();
  EXPECT_EQ(Text(asking, 16, 6, 2), "1.");
  EXPECT_EQ(Text(asking, 16, 8, 2), "2.");
  EXPECT_EQ(Text(asking, 16, 10, 2), "3.");
  EXPECT_EQ(Text(asking, 16, 12, 2), "  ");
  EXPECT_EQ(RowText(asking, 24), kNumberOfItem);
  // While the question stands no item is being entered, so item 4 has lost its highlight and no
  // other item has gained one.
  for (int item = 1; item <= 6; ++item) EXPECT_EQ(At(asking, 20, ItemRow(item)), kWhiteOnBlack);
  // Five keys ring once each; Alt-N and F2 ring for their 0 and for their scan
  // code, which is never an item number, although Alt-N's 49 is the code of "1".
  EXPECT_EQ(keys.Bells(), 9);
  EXPECT_EQ(RowText(asking, 24), kNumberOfItem);
}

// A refused entry inside a correction asks the same item again and does not end the correction.
// After 20 is accepted the sheet goes back to item 4, which opened the correction, and not on to
// item 3.
TEST_F(IntakeOutput, TheChosenItemIsEnteredAgainThenTheItemThatOpenedTheCorrection) {
  keys.Lines({"1", "2", "3", "c"});
  keys.Press(Char('2'));
  keys.Lines({"-5", "20"});
  const Frame& back = Run();
  const auto& frames = keys.Frames();
  const Frame& refused = frames[frames.size() - 2];  // after -5 for item 2
  EXPECT_EQ(Text(refused, 55, 8, 5), "     ");  // the column stays empty until an entry is accepted
  EXPECT_EQ(Text(refused, 16, 6, 2), "  ");     // the item numbers are erased
  EXPECT_EQ(RowText(refused, 24), kEnterCorrect);
  EXPECT_EQ(Value(back, 2), "   20");
  EXPECT_EQ(At(back, 20, 12), kWhiteOnMagenta);  // item 4 asked again
  // Accepting item 2 leaves row 24 as the correction wrote it. This differs from a correction of
  // item 1, whose acceptance writes the usual prompt again.
  EXPECT_EQ(RowText(back, 24), kEnterCorrect);
  EXPECT_EQ(keys.Bells(), 1);
}

// The two digits pick different items, which shows which of them was taken. Had the early "2"
// counted, row 8 would be highlighted and the "1" would have gone into its entry.
TEST_F(IntakeOutput, KeysTypedBeforeTheItemQuestionAreDropped) {
  keys.Lines({"1", "2"});
  keys.TypeAhead("c\r2");  // the "2" was typed before the question stood
  keys.Press(Char('1'));
  const Frame& frame = Run();
  EXPECT_EQ(RowText(frame, 24), kEnterCorrect);
  EXPECT_EQ(At(frame, 20, 6), kWhiteOnMagenta);
}

// Item 1 becomes 5, so the new sum is 5 + 1 = 6. The text read runs on to column 64, five columns
// past the field, so that any digit left over from the six-column sum would show.
TEST_F(IntakeOutput, CorrectionFromTheSubtotalShowsAFreshSumOverAnOldWiderOne) {
  keys.Lines({"99999", "1", "0", "0", "0", "0"});  // a sum of 100000, six columns wide
  keys.Press(Char('c'));
  keys.Press(Char('1'));
  keys.Lines({"5"});
  const Frame& frame = Run();
  EXPECT_EQ(Text(frame, 20, 20, 45), "Sub-Total for Intake     :             6     ");
  EXPECT_EQ(RowText(frame, 24), kIntakePrompt + "OUTPUT ]");
}

// Two corrections are open at once here. After 7 for item 1 the inner one returns to item 3, and
// after 300 for item 3 the outer one returns to the sub-total, which must add up the present
// volumes and not adjust the old sum of 210.
TEST_F(IntakeOutput, NestedCorrectionFromTheSubtotalSumsWhatIsOnTheScreen) {
  keys.Lines({"10", "20", "30", "40", "50", "60"});
  keys.Press(Char('c')).Press(Char('3'));
  keys.Lines({"c"});  // item 3, corrected from the sub-total, opens its own correction
  keys.Press(Char('1'));
  keys.Lines({"7", "300"});  // item 1 again, then item 3 again
  keys.Press(Char('c')).Press(Char('6'));
  keys.Lines({"1"});
  const Frame& frame = Run();
  EXPECT_EQ(Value(frame, 1), "    7");
  EXPECT_EQ(Value(frame, 3), "  300");
  EXPECT_EQ(Value(frame, 6), "    1");
  EXPECT_EQ(Text(frame, 55, 20, 5), "  418");  // 7 + 20 + 300 + 40 + 50 + 1
  EXPECT_EQ(RowText(frame, 24), kIntakePrompt + "OUTPUT ]");
  EXPECT_EQ(keys.Bells(), 0);
}

// The scripts use both cases of the letter, at entry lines, where Enter must follow it, and at
// prompts that take a single key. The last one quits from a re-entry of item 2, so leaving a
// correction must not lead back to item 3, which opened it.
TEST_F(IntakeOutput, QuitFromAnyPointGoesBackToTheMainMenu) {
  const std::vector<std::vector<std::string>> quits = {
      {"5\r", "Q\r"},                                   // an entry line
      {"1\r", "2\r", "3\r", "4\r", "5\r", "6\r", "q"},  // the intake sub-total prompt
      {"1\r", "2\r", "3\r", "4\r", "5\r", "6\r", " ", "1\r", "2\r", "3\r", "4\r", "5\r", "6\r",
       "7\r", "Q"},  // the output sub-total prompt
      {"1\r", "2\r", "3\r", "4\r", "5\r", "6\r", " ", "1\r", "2\r", "3\r", "4\r", "5\r", "6\r",
       "7\r", " ", "q"},                  // the closing prompt
      {"1\r", "2\r", "c\r", "2", "q\r"},  // an entry inside a correction
  };
  for (const auto& script : quits) {
    // Each script gets a console of its own with the module already chosen, so neither its screen
    // nor its bell count carries over from the script before.
    ScriptedConsole quitting = Choosing();
    EXPECT_TRUE(OnMainMenu(quitting.Steps(script).LastScreen())) << "after " << script.back();
    EXPECT_EQ(quitting.Bells(), 0);
  }
}

// The run is left with a 9 already entered for patient 2, so both the patient number and the
// volumes have something to reset. The '1' pressed on the main menu opens the module again.
TEST_F(IntakeOutput, ChoosingItAgainAfterQuittingStartsWithPatientOneAndNoVolumes) {
  keys.Lines({"1", "2", "3", "4", "5", "6"})
      .Press(Char(' '))
      .Lines({"1", "2", "3", "4", "5", "6", "7"})
      .Press(Char(' '));
  keys.Press(Char('n'));   // the next patient
  keys.Lines({"9", "q"});  // quits in the middle of patient 2
  keys.Press(Char('1'));
  const Frame& sheet = Run();
  EXPECT_EQ(Text(sheet, 42, 2, 14), " 1st  Patient.");
  EXPECT_EQ(Value(sheet, 1), "     ");
}

// Entries that are not a volume are refused with one bell and the same item is
// asked again, with its entry area cleared.
TEST_F(IntakeOutput, EntriesThatAreNotAVolumeAreRefused) {
  // Five characters can spell a volume wider than the five-column field. C at
  // the first item has no earlier item to correct.
  const struct {
    // The entries are near misses of what is allowed: Q must stand alone, so "quit", "qq" and " q"
    // do not leave the sheet; "123456" is one character too long; "1e5" fits in length but is
    // 100000, one above the largest volume.
    const char* typed;
    // It differs from `typed` where blanks are involved: leading ones are left out, as in " q",
    // and a trailing one is spelled out, since it could not be seen on the screen.
    const char* named;  // as the bottom row's note names it
  } refused[] = {
      {"-5", "-5"},       {"abc", "abc"},       {"quit", "quit"},
      {" q", "q"},        {"qq", "qq"},         {"500 ", "500 then a blank"},
      {"1,000", "1,000"}, {"123456", "123456"}, {"9e38", "9e38"},
      {"1e38", "1e38"},   {"1e5", "1e5"},       {"1e37", "1e37"},
      {"c", "c"},
  };
  // A fresh console for each entry makes the count of one bell exact and puts every entry at item
  // 1.
  for (const auto& text : refused) {
    SCOPED_TRACE(text.typed);
    ScriptedConsole typing = Choosing();
    const Frame& frame = typing.Lines({text.typed}).LastScreen();
    EXPECT_EQ(typing.Bells(), 1);
    EXPECT_EQ(At(frame, 20, 6), kWhiteOnMagenta);  // still item 1
    // 33 columns from 48 reach the right edge of the screen, so this covers the typed text and the
    // volume field together. Row 7 is checked as well, in case an echo wrapped.
    EXPECT_EQ(Trimmed(Text(frame, 48, 6, 33)), "");
    EXPECT_EQ(Trimmed(script::FrameRow(frame, 7)), "");
    EXPECT_EQ(RowText(frame, 24), kZeroOrQuit);
    EXPECT_EQ(RowText(frame, 25), std::string("Not accepted: ") + text.named +
                                      ". Type 0 to 99999, up to 5 characters, then Enter.");
  }
}

// Escape typed fast before a digit reaches the program as Alt with the digit,
// which means nothing at an entry: it is the Escape key and then the digit, so
// "123", Esc, "500" in one burst enters 500, never 12300.
TEST_F(IntakeOutput, AFastEscapeAtAnEntryIsKeptWithTheKeyAfterIt) {
  keys.TypeAhead({Char('1'), Char('2'), Char('3'),
                  script::WithCharacter(script::Extended(124), '5'), Char('0'), Char('0'),
                  script::kEnter});
  // 12300 is itself a volume in range, so losing the Escape would ring no bell. The value on the
  // sheet is what tells the two readings apart.
  const Frame& sheet = Run();
  EXPECT_EQ(Value(sheet, 1), "  500");
  EXPECT_EQ(keys.Bells(), 0);
}

// An empty line and a lone point count as 0, and "-0" shows no sign. The figure is rounded for
// display, so ".5" shows 1 and "1.234", which just fits in five characters, shows 1.
TEST_F(IntakeOutput, EntriesThatAreAVolume) {
  const struct {
    const char* text;
    const char* shown;
  } accepted[] = {
      {"", "    0"},      {"0", "    0"},  {".", "    0"},   {"-0", "    0"},  {"1.234", "    1"},
      {"99999", "99999"}, {"+5", "    5"}, {"1e3", " 1000"}, {"  7", "    7"}, {".5", "    1"},
  };
  for (const auto& c : accepted) {
    ScriptedConsole typing = Choosing();
    EXPECT_EQ(Value(typing.Lines({c.text}).LastScreen(), 1), c.shown) << '"' << c.text << '"';
    EXPECT_EQ(typing.Bells(), 0) << '"' << c.text << '"';
  }
}

// The entry keeps six characters, one more than a volume may have, and that extra one gives away
// an entry that is too long. Cut to five, the ones would read 11111 and be accepted. Echoed in
// full, 60 characters from column 48 would run on to column 27 of row 7.
TEST_F(IntakeOutput, ALongEntryIsNotEchoedBeyondTheFieldAndIsRefused) {
  keys.TypeAhead(std::string(60, '1') + "\r");
  const Frame& frame = Run();
  EXPECT_EQ(keys.Bells(), 1);
  EXPECT_EQ(RowText(frame, 7), "");
  EXPECT_EQ(RowText(frame, 9), "");
  EXPECT_EQ(RowText(frame, 8), std::string(19, ' ') + "I.V. Fluids              :");
  EXPECT_EQ(RowText(frame, 25),
            "Not accepted: 111111. Type 0 to 99999, up to 5 characters, then Enter.");
}

// The summary for one patient, read at the closing prompt.
struct SummaryCase {
  // Names the case in the trace of a failed check, since all the cases share one test body.
  const char* name;
  // In sheet order: oral, I.V., blood, N.G. irrigant, bladder irrigant, other. The third to fifth
  // also feed the lines under the section heading.
  std::vector<std::string> intake;
  // The places that matter to the comparisons are the first (urine), the second (N.G. drainage)
  // and the sixth (blood loss).
  std::vector<std::string> output;
  // Rows left out are not compared, and an empty text asks for a blank row. Row 13 has a second
  // use: a case that omits it or gives it as empty also states that the section heading must be
  // absent.
  std::map<int, std::string> rows;  // columns 3 to 78, trimmed
};

// Alerts go by the exact difference and figures by the rounded one, so 1 - 1.4 shows -0 and still
// alerts. The comparison lines take rows 13, 15 and 17 in order without gaps, so a bladder line on
// its own stands on row 13. Blood loss alone brings up its line, while N.G. drainage or urine
// without irrigant does not.
TEST_F(IntakeOutput, SummaryScreens) {
  const std::vector<std::string> zeros6(6, "0"), zeros7(7, "0");
  const SummaryCase cases[] = {
      {"all volumes 0",
       zeros6,
       zeros7,
       {{5, "Sub-Total Fluid INTAKE          :       0"},
        {7, "Sub-Total Fluid OUTPUT      (-) :       0"},
        {8, "                                   ------"},
        {9, "Grand Total FLUID BALANCE       :       0"},
        {11, ""},
        {13, ""}}},
      {"balance -0.4 shows -0 and raises the alert",
       {"1", "0", "0", "0", "0", "0"},
       {"1.4", "0", "0", "0", "0", "0", "0"},
       {{9, "Grand Total FLUID BALANCE       :      -0  Alert:  Possible Dehydration"}, {11, ""}}},
      {"balance -0.5 shows -1",
       {"1", "0", "0", "0", "0", "0"},
       {"1.5", "0", "0", "0", "0", "0", "0"},
       {{9, "Grand Total FLUID BALANCE       :      -1  Alert:  Possible Dehydration"}}},
      {"intake equal to output",
       {"500", "0", "0", "0", "0", "0"},
       {"500", "0", "0", "0", "0", "0", "0"},
       {{9, "Grand Total FLUID BALANCE       :       0"}}},
      // Sums of typed decimals: binary sums miss them by a few units in the
      // last place, which must neither raise an alert nor show as -0.
      {"typed decimals in equal sums balance",
       {"120.1", "240.2", "0", "0", "0", "0"},
       {"360.3", "0", "0", "0", "0", "0", "0"},
       {{5, "Sub-Total Fluid INTAKE          :     360"},
        {7, "Sub-Total Fluid OUTPUT      (-) :     360"},
        {9, "Grand Total FLUID BALANCE       :       0"}}},
      {"0.3 against 0.1 + 0.2 balances",
       {"0.3", "0", "0", "0", "0", "0"},
       {"0.1", "0.2", "0", "0", "0", "0", "0"},
       {{9, "Grand Total FLUID BALANCE       :       0"}}},
      {"0.1 + 0.2 against 0.3 balances",
       {"0.1", "0.2", "0", "0", "0", "0"},
       {"0.3", "0", "0", "0", "0", "0", "0"},
       {{9, "Grand Total FLUID BALANCE       :       0"}}},
      {"a deficit of a thousandth of a millilitre still alerts",
       {"360.3", "0", "0", "0", "0", "0"},
       {"120.1", "240.2", ".001", "0", "0", "0", "0"},
       {{9, "Grand Total FLUID BALANCE       :      -0  Alert:  Possible Dehydration"}}},
      {"a surplus of a thousandth of a millilitre shows 0 with no alert",
       {"120.1", "240.2", "0", "0", "0", ".001"},
       {"360.3", "0", "0", "0", "0", "0", "0"},
       {{9, "Grand Total FLUID BALANCE       :       0"}}},
      {"ten-thousandths that sum to the same",
       {".0001", ".0002", "0", "0", "0", ".0007"},
       {".0003", "0", ".0003", ".0002", ".0001", "0", ".0001"},
       {{9, "Grand Total FLUID BALANCE       :       0"}}},
      {"blood with no loss",
       {"0", "0", "500", "0", "0", "0"},
       zeros7,
       {{9, "Grand Total FLUID BALANCE       :     500"},
        {13, "Blood In (-) Blood Losses       :     500  (no blood loss)"},
        {15, ""}}},
      {"loss without blood",
       zeros6,
       {"0", "0", "0", "0", "0", "200", "0"},
       {{13, "Blood In (-) Blood Losses       :    -200  Alert:  Losses Exceed Blood In"}}},
      {"blood equal to loss",
       {"0", "0", "300", "0", "0", "0"},
       {"0", "0", "0", "0", "0", "300", "0"},
       {{13, "Blood In (-) Blood Losses       :       0"}}},
      {"blood above loss",
       {"0", "0", "500", "0", "0", "0"},
       {"0", "0", "0", "0", "0", "200", "0"},
       {{13, "Blood In (-) Blood Losses       :     300"}}},
      {"N.G. irrigant all drained",
       {"0", "0", "0", "100", "0", "0"},
       {"0", "100", "0", "0", "0", "0", "0"},
       {{13, "NG Irrigant In (-) NG Drainage  :       0  (normally negative)"}}},
      {"N.G. irrigant retained",
       {"0", "0", "0", "150", "0", "0"},
       {"0", "100", "0", "0", "0", "0", "0"},
       {{13, "NG Irrigant In (-) NG Drainage  :      50  Alert:  NG Irrigant Retained"}}},
      {"N.G. drainage alone shows no section",
       zeros6,
       {"0", "100", "0", "0", "0", "0", "0"},
       {{11, ""}, {13, ""}}},
      {"bladder irrigant with more urine",
       {"0", "0", "0", "0", "500", "0"},
       {"900", "0", "0", "0", "0", "0", "0"},
       {{13, "Bladder Irrigant (-) Urine Out  :    -400  (normally negative)"}}},
      {"bladder irrigant retained",
       {"0", "0", "0", "0", "500", "0"},
       {"300", "0", "0", "0", "0", "0", "0"},
       {{13, "Bladder Irrigant (-) Urine Out  :     200  Alert:  Bladder Irrigant Retained"}}},
      {"urine alone shows no bladder line",
       zeros6,
       {"300", "0", "0", "0", "0", "0", "0"},
       {{11, ""}, {13, ""}}},
      {"all three lines",
       {"0", "0", "100", "50", "500", "0"},
       {"300", "80", "0", "0", "0", "40", "0"},
       {{13, "Blood In (-) Blood Losses       :      60"},
        {15, "NG Irrigant In (-) NG Drainage  :     -30  (normally negative)"},
        {17, "Bladder Irrigant (-) Urine Out  :     200  Alert:  Bladder Irrigant Retained"},
        {19, ""}}},
  };
  for (const SummaryCase& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedConsole patient = Choosing();
    // The full path to the summary: six volumes, a key past the intake sub-total, seven volumes, a
    // key past the output sub-total. A list with too few volumes would leave the script short of
    // the summary.
    patient.Lines(c.intake).Press(Char(' ')).Lines(c.output).Press(Char(' '));
    const Frame& summary = patient.LastScreen();
    for (const auto& [row, text] : c.rows) {
      EXPECT_EQ(Trimmed(Text(summary, 3, row, 76)), text) << "row " << row;
    }
    // `count` is asked first because `at` throws for a row the case does not list.
    const bool section = c.rows.count(13) && !c.rows.at(13).empty();
    // The comparison itself is compared with `section`, so a heading that appears without a line
    // below it fails just as a missing one does.
    EXPECT_EQ(Text(summary, 25, 11, 31) == " Specific Fluid Considerations ", section);
    EXPECT_EQ(patient.Bells(), 0);
  }
}

// The widest volumes the field takes: every figure keeps to its place and no
// text runs over the frame.
TEST_F(IntakeOutput, TheWidestVolumesKeepTheSummaryInItsFrame) {
  // With no intake and seven times 99999 of output, the balance is the lowest that can be typed:
  // -699993.
  keys.Lines({"0", "0", "0", "0", "0", "0"})
      .Press(Char(' '))
      .Lines({"99999", "99999", "99999", "99999", "99999", "99999", "99999"})
      .Press(Char(' '));
  const Frame& summary = Run();
  EXPECT_EQ(Text(summary, 3, 7, 41), "Sub-Total Fluid OUTPUT      (-) :  699993");
  // Figures normally end in column 43. This one has seven characters from column 38, so it ends in
  // column 44 and moves the alert on by one. The text then ends in column 74, still inside the
  // frame.
  EXPECT_EQ(Text(summary, 3, 9, 72),
            "Grand Total FLUID BALANCE       :  -699993  Alert:  Possible Dehydration");
  EXPECT_EQ(Text(summary, 3, 13, 73),
            "Blood In (-) Blood Losses       :  -99999  Alert:  Losses Exceed Blood In");
  // Rows 3 and 11 carry rules across the frame, so their ends are tee pieces instead of plain
  // sides. Row 11 has its rule here because the blood loss brings up the section. The corners on
  // rows 1 and 23 are left out.
  for (int row = 2; row <= 22; ++row) {
    EXPECT_EQ(summary.At(1, row).character, row == 3 || row == 11 ? 0xC3 : 0xB3) << row;
    EXPECT_EQ(summary.At(80, row).character, row == 3 || row == 11 ? 0xB4 : 0xB3) << row;
  }
}

// The volumes bring up all three comparison lines at once: blood 100 - 200 = -100, N.G. 50 - 80 =
// -30, bladder 500 - 300 = 200. The balance is 650 - 580 = 70, so row 9 is checked in its state
// without an alert.
TEST_F(IntakeOutput, SummaryFrameTitleAndColours) {
  keys.Lines({"0", "0", "100", "50", "500", "0"})
      .Press(Char(' '))
      .Lines({"300", "80", "0", "0", "0", "200", "0"})
      .Press(Char(' '));
  const Frame& s = Run();
  const Attribute grey = MakeAttribute(7, 0);
  EXPECT_EQ(RowText(s, 1), "\xDA" + std::string(78, '\xC4') + "\xBF");
  EXPECT_EQ(RowText(s, 3), "\xC3" + std::string(78, '\xC4') + "\xB4");
  EXPECT_EQ(RowText(s, 23), "\xC0" + std::string(78, '\xC4') + "\xD9");
  for (const int row : {1, 3, 12, 23}) {
    EXPECT_EQ(At(s, 1, row), grey);
    EXPECT_EQ(At(s, 80, row), grey);
  }
  EXPECT_EQ(Text(s, 1, 12, 1), "\xB3");
  // The title ends with the number between two blanks, " 1 ", in columns 53 to 55. These are the
  // columns expected in red below, with the blue bar on both sides.
  EXPECT_EQ(Text(s, 24, 2, 32), "SUMMARY SCREEN for Patient #  1 ");
  EXPECT_EQ(At(s, 2, 2), kYellowOnBlue);
  EXPECT_EQ(At(s, 52, 2), kYellowOnBlue);
  EXPECT_EQ(At(s, 53, 2), kWhiteOnRed);
  EXPECT_EQ(At(s, 55, 2), kWhiteOnRed);
  EXPECT_EQ(At(s, 56, 2), kYellowOnBlue);
  EXPECT_EQ(At(s, 79, 2), kYellowOnBlue);

  EXPECT_EQ(At(s, 3, 9), MakeAttribute(14, 0));  // "Grand Total FLUID BALANCE"
  EXPECT_EQ(At(s, 28, 9), kWhiteOnBlack);
  // The balance has its own colour across the whole figure field, columns 38 to 43, even where the
  // figure is shorter. The sub-total on row 5 uses the same columns without it.
  EXPECT_EQ(At(s, 38, 9), kYellowOnBlue);
  EXPECT_EQ(At(s, 43, 9), kYellowOnBlue);
  EXPECT_EQ(At(s, 38, 5), kWhiteOnBlack);

  // The heading, with its blanks, fills columns 25 to 55, and the tee pieces at 24 and 56 join it
  // to the rule. The pieces add up to 80 columns, so the row is compared from edge to edge.
  EXPECT_EQ(script::FrameRow(s, 11), "\xC3" + std::string(22, '\xC4') +
                                         "\xB4 Specific Fluid Considerations \xC3" +
                                         std::string(23, '\xC4') + "\xB4");
  EXPECT_EQ(At(s, 1, 11), grey);
  EXPECT_EQ(At(s, 24, 11), grey);
  EXPECT_EQ(At(s, 25, 11), MakeAttribute(4, 7));
  EXPECT_EQ(At(s, 55, 11), MakeAttribute(4, 7));
  EXPECT_EQ(At(s, 56, 11), grey);
  EXPECT_EQ(At(s, 80, 11), grey);

  // Blood 100 against a loss of 200: an alert; N.G.: a note; bladder: an alert.
  EXPECT_EQ(At(s, 44, 13), kWhiteOnBlack);
  EXPECT_EQ(At(s, 46, 13), kWhiteOnMagenta);
  EXPECT_EQ(At(s, 46, 15), kWhiteOnBlack);
  EXPECT_EQ(At(s, 46, 17), kWhiteOnMagenta);
  EXPECT_EQ(At(s, 46, 17) & 0x80, 0);  // steady, not blinking

  // The prompt names the patient who comes next, so it shows 2 while the title still shows 1.
  EXPECT_EQ(RowText(s, 24), "[ Press <Q> to <Q>uit, Any Other Key for I & O on Pt. # 2 ]\xC4\x10");
  EXPECT_EQ(At(s, 1, 24), kWhiteOnBlack);
}

// Page Down must neither quit nor move on to the next patient, so the summary is still the last
// screen. Unlike the item question of a correction, this prompt ignores an extended key without
// ringing.
TEST_F(IntakeOutput, TheSummaryWaitsForAKeyOfItsOwnAfterAnExtendedKey) {
  const std::vector<std::string> zeros6(6, "0"), zeros7(7, "0");
  keys.Lines(zeros6).Press(Char(' ')).Lines(zeros7).Press(
      script::kPageDown);  // its scan code 81 is the code of "Q"
  const Frame& summary = Run();
  EXPECT_EQ(Text(summary, 24, 2, 29), "SUMMARY SCREEN for Patient # ");
  EXPECT_EQ(keys.Bells(), 0);
}

TEST_F(IntakeOutput, OrdinalSuffixesOfThePatientNumber) {
  const std::map<int, std::string> expected = {
      {1, "1st"},   {2, "2nd"},     {3, "3rd"},     {4, "4th"},     {11, "11th"},
      {12, "12th"}, {13, "13th"},   {21, "21st"},   {22, "22nd"},   {23, "23rd"},
      {31, "31st"}, {111, "111st"}, {112, "112nd"}, {113, "113rd"},
  };
  // Empty lines count as volumes of 0, which keeps the long script below short.
  const std::vector<std::string> zeros6(6, ""), zeros7(7, "");
  // The number goes up when a patient is finished and a key other than Q is pressed at the closing
  // prompt, so reaching 113 means playing all 113 patients. The keys are queued here and played in
  // one go by `Run`.
  for (int patient = 1; patient <= 113; ++patient) {
    keys.Lines(zeros6).Press(Char(' ')).Lines(zeros7).Press(Char(' '));
    keys.Press(Char('n'));
  }
  Run();
  // Collects the tags as they appeared on the screen. A patient has several output frames, and
  // each one writes the same entry again.
  std::map<int, std::string> seen;
  for (const Frame& frame : keys.Frames()) {
    if (Text(frame, 1, 2, 12) != "\xB3  OUTPUT  \xB3") continue;  // the output sheet names the same
    std::string tag =
        Text(frame, 43, 2, 6);  // the red tag: a blank, the number, its suffix, a blank
    // Cuts the tag at its first blank, so "1st  P" becomes "1st". Six columns are just enough for
    // this: "113rd" takes five and leaves one blank. Without a blank `find` would return npos and
    // `erase` would throw.
    tag.erase(tag.find(' '));
    // `stoi` stops at the first letter, so "21st" gives 21. Patients that are not listed above are
    // passed over.
    if (expected.count(std::stoi(tag))) seen[std::stoi(tag)] = tag;
  }
  // Comparing whole maps also catches a listed patient whose sheet never appeared, which a check
  // inside the loop would miss.
  EXPECT_EQ(seen, expected);
}

}  // namespace
