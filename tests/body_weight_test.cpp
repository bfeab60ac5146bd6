// The desirable body weight, driven from the main menu as a nurse would.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/console.h"
#include "scripted_console.h"

namespace {

using console::Frame;
using script::Char;
using script::Key;
using script::kPressAnyKey;
using script::kSexBar;
using script::OnMainMenu;
using script::RowText;
using script::ScriptedConsole;

using BodyWeight = script::ModuleTest<'6'>;

// The program leaves one blank after the question and puts the cursor behind it: 21 characters, a
// blank, then column 23. The tests compare the text without that blank and check the cursor on its
// own.
const std::string kSexQuestion = "What is Person's Sex?";
// The same layout as the question: 39 characters and a blank put the cursor on column 41, which
// the tests expect both on the first prompt and after a refusal.
const std::string kHeightPrompt = "Enter Height (Without Shoes) in Inches:";

// Stops at the first listed row that holds text, so a failed expectation says that one of the rows
// is not blank, not which. The callers list the rows next to the ones they compare, so that stray
// text between the expected lines is noticed too.
bool BlankRows(const Frame& frame, std::vector<int> rows) {
  for (const int row : rows) {
    if (!RowText(frame, row).empty()) return false;
  }
  return true;
}

// No key is scripted here beyond what the fixture does, so the run ends while the program still
// waits at the question.
TEST_F(BodyWeight, AsksTheSexWithItsBar) {
  const Frame& question = Run();
  EXPECT_EQ(RowText(question, 1), kSexQuestion);
  EXPECT_EQ(RowText(question, 24), kSexBar);
  EXPECT_TRUE(BlankRows(question, {2, 3, 12, 23, 25}));
  EXPECT_EQ(question.cursorColumn, 23);  // after the question and its blank
  EXPECT_EQ(question.cursorRow, 1);
  EXPECT_EQ(question.At(1, 1).attribute, script::kWhiteOnBlack);
}

TEST_F(BodyWeight, EitherCaseOfTheSexKeyIsTakenAndTheHeightAskedOnAClearedScreen) {
  struct Case {
    char key;
    const char* sexRow;
  };
  for (const Case& c : {Case{'m', "Sex                       :  Male"},
                        Case{'M', "Sex                       :  Male"},
                        Case{'f', "Sex                       :  Female"},
                        Case{'F', "Sex                       :  Female"}}) {
    // Each case gets a console of its own. The frames and the bells are counted from the start of
    // a run, so sharing one would mix the cases.
    ScriptedConsole run = Choosing();
    run.Press(Char(c.key)).Lines({"66"});
    run.LastScreen();
    const auto& frames = run.Frames();
    // An assertion rather than an expectation, because the lines below index the frames and would
    // read past the end of a shorter list.
    ASSERT_EQ(frames.size(), 4u);  // menu, sex, height, result
    EXPECT_EQ(RowText(frames[2], 1), kHeightPrompt);
    // Row 24 held the sex bar one frame earlier; finding it blank shows that the screen was
    // cleared and not just written over.
    EXPECT_TRUE(BlankRows(frames[2], {2, 24}));
    EXPECT_EQ(frames[2].cursorColumn, 41);
    EXPECT_EQ(RowText(frames[3], 1), c.sexRow) << c.key;
    EXPECT_EQ(run.Bells(), 0);
  }
}

// The script ends after the one key, so the last screen shows the program still waiting. The
// number of bells tells how many codes the key delivered: each code that is not a sex rings once.
TEST_F(BodyWeight, AnyOtherKeyAtTheSexQuestionRingsAndTheQuestionWaits) {
  struct Case {
    Key key;
    int bells;
  };
  // An extended key gives two codes: its 0 and its scan code, which is never a
  // sex even where it is the code of a letter (Right arrow leaves 77, "M").
  for (const Case& c : {Case{Char('x'), 1}, Case{Char('1'), 1}, Case{script::kEnter, 1},
                        Case{script::kEscape, 1}, Case{Char(' '), 1}, Case{script::kRight, 2},
                        Case{script::Alt('m'), 2}, Case{script::F(10), 2}}) {
    ScriptedConsole run = Choosing();
    const Frame& still = run.Press(c.key).LastScreen();
    // The codes are turned into int so that a failure prints them as numbers; Enter or Escape
    // streamed as characters could not be read.
    EXPECT_EQ(run.Bells(), c.bells) << "code " << int{c.key.code} << " scan " << int{c.key.scan};
    EXPECT_TRUE(run.Tones().empty());
    EXPECT_EQ(RowText(still, 1), kSexQuestion);  // nothing echoed, nothing redrawn
    EXPECT_EQ(RowText(still, 24), kSexBar);
    EXPECT_EQ(still.cursorColumn, 23);
  }
}

// Right arrow leaves 0 and then 77. Were the 77 taken as "M", the height would be asked for a man
// and row 1 would say Male. Instead both codes ring, and the F that follows is the answer.
TEST_F(BodyWeight, RightArrowThenFIsAWoman) {
  keys.Press(script::kRight).Press(Char('f')).Lines({"64"});
  const Frame& result = Run();
  EXPECT_EQ(RowText(result, 1), "Sex                       :  Female");
  EXPECT_EQ(keys.Bells(), 2);
}

TEST_F(BodyWeight, ResultScreen) {
  keys.Press(Char('f')).Lines({"64"});
  const Frame& result = Run();
  EXPECT_EQ(RowText(result, 1), "Sex                       :  Female");
  EXPECT_EQ(RowText(result, 3), "Height                    :  64 inches");
  EXPECT_EQ(RowText(result, 5), std::string(78, '\xC4'));
  EXPECT_EQ(RowText(result, 7), "Average Ideal Body Weight :  120 pounds");
  EXPECT_EQ(RowText(result, 9), "Desirable Weight Range    :  108 - 138 pounds");
  EXPECT_EQ(RowText(result, 24), kPressAnyKey);
  EXPECT_TRUE(BlankRows(result, {2, 4, 6, 8, 10, 11, 23, 25}));
  // The line on row 5 has an attribute of its own, unlike the text rows. Checking columns 1 and 78
  // covers both of its ends.
  EXPECT_EQ(result.At(1, 5).attribute, console::MakeAttribute(1, 0));
  EXPECT_EQ(result.At(78, 5).attribute, console::MakeAttribute(1, 0));
  for (const int row : {1, 3, 7, 9, 24})
    EXPECT_EQ(result.At(1, row).attribute, script::kWhiteOnBlack);
  // The label, its colon and two blanks take 29 columns, so column 30 is the first digit of the
  // range: the value has the same attribute as its label.
  EXPECT_EQ(result.At(30, 9).attribute, script::kWhiteOnBlack);
  EXPECT_EQ(keys.Bells(), 0);
}

// An extended key must end the wait at the result just as a plain one does, and leave the menu on
// the screen without a bell.
TEST_F(BodyWeight, OneKeyAtTheResultReturnsToTheMainMenu) {
  keys.Press(Char('m')).Lines({"70"}).Press(script::F(1));
  const Frame& last = Run();
  EXPECT_TRUE(OnMainMenu(last));
  EXPECT_EQ(keys.Bells(), 0);  // F1's scan code is not a key of the menu
}

// The heights include the lowest of the women's table (58) and the highest of the men's (76).
// Whole rows are compared here, labels included.
TEST_F(BodyWeight, TheExamples) {
  struct Case {
    char sex;
    const char* height;
    const char* average;
    const char* range;
  };
  const Case cases[] = {
      {'f', "64", "Average Ideal Body Weight :  120 pounds",
       "Desirable Weight Range    :  108 - 138 pounds"},
      // Two blanks of the label and the range's own leading blank.
      {'f', "58", "Average Ideal Body Weight :  102 pounds",
       "Desirable Weight Range    :   92 - 119 pounds"},
      {'m', "70", "Average Ideal Body Weight :  153 pounds",
       "Desirable Weight Range    :  140 - 174 pounds"},
      {'m', "76", "Average Ideal Body Weight :  181 pounds",
       "Desirable Weight Range    :  164 - 204 pounds"},
      {'f', "68", "Average Ideal Body Weight :  136 pounds",
       "Desirable Weight Range    :  122 - 154 pounds"},
      {'m', "66", "Average Ideal Body Weight :  136 pounds",
       "Desirable Weight Range    :  124 - 156 pounds"},
  };
  for (const Case& c : cases) {
    ScriptedConsole run = Choosing();
    const Frame& result = run.Press(Char(c.sex)).Lines({c.height}).LastScreen();
    EXPECT_EQ(RowText(result, 3),
              std::string("Height                    :  ") + c.height + " inches");
    EXPECT_EQ(RowText(result, 7), c.average) << c.sex << " " << c.height;
    EXPECT_EQ(RowText(result, 9), c.range) << c.sex << " " << c.height;
  }
}

// Every height of both tables, as a copy of its own.
TEST_F(BodyWeight, EveryHeightOfBothTables) {
  // Women run from 58 to 71 inches and men from 62 to 76. Heights 62 to 71 are in both tables with
  // different weights (66 gives 128 for a woman, 136 for a man), so a mix-up of the tables shows.
  // The range is written as it appears on the screen, its low end padded to three places.
  struct Case {
    char sex;
    int height;
    const char* average;
    const char* range;
  };
  const Case table[] = {
      {'F', 58, "102", " 92 - 119"}, {'F', 59, "104", " 94 - 122"}, {'F', 60, "107", " 96 - 125"},
      {'F', 61, "110", " 99 - 128"}, {'F', 62, "113", "102 - 131"}, {'F', 63, "116", "105 - 134"},
      {'F', 64, "120", "108 - 138"}, {'F', 65, "123", "111 - 142"}, {'F', 66, "128", "114 - 146"},
      {'F', 67, "132", "118 - 150"}, {'F', 68, "136", "122 - 154"}, {'F', 69, "140", "126 - 158"},
      {'F', 70, "144", "130 - 163"}, {'F', 71, "148", "134 - 168"},

      {'M', 62, "123", "112 - 141"}, {'M', 63, "127", "115 - 144"}, {'M', 64, "130", "118 - 148"},
      {'M', 65, "133", "121 - 152"}, {'M', 66, "136", "124 - 156"}, {'M', 67, "140", "128 - 161"},
      {'M', 68, "145", "132 - 166"}, {'M', 69, "149", "136 - 170"}, {'M', 70, "153", "140 - 174"},
      {'M', 71, "158", "144 - 179"}, {'M', 72, "162", "148 - 184"}, {'M', 73, "166", "152 - 189"},
      {'M', 74, "171", "156 - 194"}, {'M', 75, "176", "160 - 199"}, {'M', 76, "181", "164 - 204"},
  };
  for (const Case& c : table) {
    ScriptedConsole run = Choosing();
    const Frame& result = run.Press(Char(c.sex)).Lines({std::to_string(c.height)}).LastScreen();
    const std::string where = std::string(1, c.sex) + " " + std::to_string(c.height);
    // 29 columns of label, 3 digits and the 7 of " pounds" make 39. The range row has 9 columns
    // between the same label width and ending, hence 45 below.
    EXPECT_EQ(script::Text(result, 1, 7, 39),
              std::string("Average Ideal Body Weight :  ") + c.average + " pounds")
        << where;
    EXPECT_EQ(script::Text(result, 1, 9, 45),
              std::string("Desirable Weight Range    :  ") + c.range + " pounds")
        << where;
  }
}

// The limits depend on the sex: 57 and 72 are one inch outside the women's table, 61 and 77 one
// inch outside the men's. 58 is in the women's table and still has to be refused for a man. 32767,
// the largest signed 16-bit value, is a valid entry, so it gets the message and not a bell.
TEST_F(BodyWeight, HeightsBeyondTheTableHaveTheirMessageAndNoResult) {
  struct Case {
    char sex;
    const char* height;
    const char* message;
  };
  const Case cases[] = {
      {'f', "57", "I have no data in my memory banks for a female under 58 inches."},
      {'f', "1", "I have no data in my memory banks for a female under 58 inches."},
      {'f', "72", "I have no data in my memory banks for a female over 71 inches."},
      {'F', "32767", "I have no data in my memory banks for a female over 71 inches."},
      {'m', "61", "I have no data in my memory banks for a male under 62 inches."},
      {'m', "58", "I have no data in my memory banks for a male under 62 inches."},
      {'m', "77", "I have no data in my memory banks for a male over 76 inches."},
      {'M', "32767", "I have no data in my memory banks for a male over 76 inches."},
  };
  for (const Case& c : cases) {
    ScriptedConsole run = Choosing();
    // The final key answers the message; without it the run would stop there and the fifth frame
    // would be missing.
    run.Press(Char(c.sex)).Lines({c.height}).Press(Char('x')).LastScreen();
    const auto& frames = run.Frames();
    ASSERT_EQ(frames.size(), 5u);  // menu, sex, height, message, menu
    const Frame& message = frames[3];
    EXPECT_EQ(RowText(message, 1), c.message) << c.sex << " " << c.height;
    EXPECT_EQ(RowText(message, 24), kPressAnyKey);
    // Rows 3, 5, 7 and 9 are the ones a result fills, so nothing of a result may stand under the
    // message.
    EXPECT_TRUE(BlankRows(message, {2, 3, 5, 7, 9, 23, 25}));
    EXPECT_TRUE(OnMainMenu(frames[4]));  // one key, and no result screen
    EXPECT_EQ(run.Bells(), 0);
  }
}

// A refused line rings once whatever it holds. In "64x 70" the first word is bad and the 70 behind
// it must be dropped with the line; otherwise it would be taken as the next answer and a result
// would replace the prompt.
TEST_F(BodyWeight, RefusedHeightsRingOnceAndAskAgainOnAClearedScreen) {
  // Not above 0, not a whole number in full, or beyond the 16 bits the height
  // is kept in (65600 would otherwise come back as 64).
  for (const char* typed :
       {"0", "-5", "-32768", "65600", "32768", "2147483647", "12x", "abc", "64.5", "64x 70"}) {
    ScriptedConsole run = Choosing("f");
    const Frame& again = run.Lines({typed}).LastScreen();
    EXPECT_EQ(run.Bells(), 1) << typed;
    EXPECT_EQ(RowText(again, 1), kHeightPrompt) << typed;
    EXPECT_TRUE(BlankRows(again, {2, 24})) << typed;
    EXPECT_EQ(again.cursorColumn, 41);
  }
}

// The row alone would not prove that 65600 was refused, since cut to 16 bits it is 64 as well
// (65600 - 65536). The second bell does.
TEST_F(BodyWeight, AfterARefusalTheHeightIsTakenAgain) {
  keys.Press(Char('f')).Lines({"0", "65600", "64"});
  const Frame& result = Run();
  EXPECT_EQ(RowText(result, 3), "Height                    :  64 inches");
  EXPECT_EQ(keys.Bells(), 2);
}

// Only the first word of a line counts, and it may have a sign, leading zeros or a "$". "+070" has
// to be read as decimal 70: in octal it would be 56, below the women's table. "$40" is 4 * 16 =
// 64.
TEST_F(BodyWeight, HeightsTakenFromWhatIsTyped) {
  struct Case {
    std::vector<std::string> lines;
    const char* heightRow;
  };
  const Case cases[] = {
      {{"", "   ", "64"}, "Height                    :  64 inches"},  // empty lines are skipped
      {{"  64 inches"}, "Height                    :  64 inches"},    // the rest of the line goes
      {{"64 70"}, "Height                    :  64 inches"},
      {{"+070"}, "Height                    :  70 inches"},
      {{"$40"}, "Height                    :  64 inches"},  // hexadecimal
  };
  for (const Case& c : cases) {
    ScriptedConsole run = Choosing("f");
    const Frame& last = run.Lines(c.lines).LastScreen();
    EXPECT_EQ(RowText(last, 3), c.heightRow) << c.lines.back();
    // Skipping an empty line or dropping the words after the number is silent, unlike a refusal.
    EXPECT_EQ(run.Bells(), 0);
  }
}

}  // namespace
