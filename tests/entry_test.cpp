// Typed texts into numbers, numbers into text, and the reads that use them.
#include "kit/entry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "kit/console.h"
#include "kit/numbers.h"
#include "kit/screen_kit.h"
#include "scripted_console.h"

namespace {

using numbers::ParseInteger;
using numbers::ParseReal;
using numbers::Real;

struct RealCase {
  const char* text;
  bool isNumber;
  Real value;
};

TEST(ParseReal, AcceptsTheNumberFormsAndNothingElse) {
  const RealCase cases[] = {
      {"12", true, 12},
      {"12.", true, 12},
      {"12.5", true, 12.5},
      {".5", true, 0.5},
      {"-.5", true, -0.5},
      {"+3", true, 3},
      {".", true, 0},
      {"1.5E2", true, 150},
      {"1.5e-2", true, 0.015},
      {" 7", true, 7},
      {"   -2.25", true, -2.25},
      {"1e38", true, 1e38},
      {"1e63", false, 0},
      {"1e-63", true, 0},
      {"1.7e38", true, 1.7e38},
      {"1E+2", true, 100},
      {"2E$A", true, 2e10},
      {"007", true, 7},
      // Not numbers: the value is 0.
      {"", false, 0},
      {"-", false, 0},
      {"+", false, 0},
      {"abc", false, 0},
      {"7 ", false, 0},
      {"1.2.3", false, 0},
      {"1e64", false, 0},
      {"1e-64", false, 0},
      {"2e38", false, 0},
      {"1e", false, 0},
      {"1e 5", false, 0},
      {"12kg", false, 0},
      {"\t7", false, 0},
      {"1,000", false, 0},
      {"q", false, 0},
      {"1e39", false, 0},
  };
  for (const RealCase& c : cases) {
    SCOPED_TRACE(std::string("text \"") + c.text + "\"");
    const numbers::ParsedReal parsed = ParseReal(c.text);
    EXPECT_EQ(parsed.isNumber, c.isNumber);
    EXPECT_DOUBLE_EQ(parsed.value, c.value);
  }
}

TEST(ParseReal, ManyDigitsBeyondTheRangeAreNotANumber) {
  EXPECT_FALSE(ParseReal(std::string(40, '9')).isNumber);
  EXPECT_TRUE(ParseReal(std::string(38, '1')).isNumber);
  EXPECT_TRUE(ParseReal("0." + std::string(200, '0') + "1").isNumber);
}

TEST(ParseInteger, AcceptsDecimalAndHexadecimalIn32Bits) {
  const struct {
    const char* text;
    bool isNumber;
    long value;
  } cases[] = {
      {"31", true, 31},
      {"$1F", true, 31},
      {"$1f", true, 31},
      {"-$10", true, -16},
      {" 42", true, 42},
      {"+5", true, 5},
      {"2147483647", true, 2147483647},
      {"-2147483647", true, -2147483647},
      {"$FFFFFFFF", true, -1},
      {"$7FFFFFFF", true, 2147483647},
      {"3.0", false, 0},
      {"2147483648", false, 0},
      {"-2147483648", false, 0},
      {"$", false, 0},
      {"$123456789", false, 0},
      {"", false, 0},
      {"12 ", false, 0},
      {"x", false, 0},
      {"99999999999", false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("text \"") + c.text + "\"");
    const numbers::ParsedInteger parsed = ParseInteger(c.text);
    EXPECT_EQ(parsed.isNumber, c.isNumber);
    EXPECT_EQ(parsed.value, c.value);
  }
}

TEST(WholePart, DropsTheFractionTowardZero) {
  EXPECT_EQ(numbers::WholePart(2.7), 2);
  EXPECT_EQ(numbers::WholePart(-2.7), -2);
  EXPECT_EQ(numbers::WholePart(0.99), 0);
  EXPECT_EQ(numbers::WholePart(-0.99), 0);
}

TEST(FixedText, RoundsAsAUserExpects) {
  const struct {
    Real value;
    int decimals;
    const char* text;
  } cases[] = {
      {2.5, 0, "3"},
      {0.125, 2, "0.13"},
      {1.005, 2, "1.01"},
      {0.004, 2, "0.00"},
      {-1.125, 2, "-1.13"},
      {123.456, 1, "123.5"},
      {-0.004, 2, "-0.00"},
      {-0.4, 0, "-0"},
      {-0.5, 0, "-1"},
      {0, 0, "0"},
      {0, 3, "0.000"},
      {99999.5, 0, "100000"},
      {31.25, 0, "31"},
      {125, 0, "125"},
      {1.2345, 5, "1.23450"},
      {1.5, 12, "1.50000000000"},  // more than 11 decimals act as 11
      {-7, 0, "-7"},
      {0.4 + 0.4 + 0.4, 0, "1"},
      // Beyond 11 significant digits the integer part shows zeros.
      {123456789012345.0, 0, "123456789010000"},
      {1e38, 0, "100000000000000000000000000000000000000"},
      // Exact halves in binary at the twelfth digit go up at the eleventh too,
      // never to the even digit.
      {1234567890.25, 1, "1234567890.3"},
      {12345678902.5, 0, "12345678903"},
      {-815.009765625, 10, "-815.0097656300"},
      {99999999999.5, 0, "100000000000"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.value << " with " << c.decimals << " decimals");
    EXPECT_EQ(numbers::FixedText(c.value, c.decimals), c.text);
  }
}

TEST(FixedText, ValuesBeyondTheRealRangeShowAShortMarkerNotAnExponent) {
  for (const Real value : {1e300, -1e300, 2e38, std::numeric_limits<Real>::infinity(),
                           std::numeric_limits<Real>::quiet_NaN()}) {
    EXPECT_EQ(numbers::FixedText(value, 2), numbers::kOverflowText);
  }
}

// An amount shown beside a typed figure takes at least that figure's decimals,
// their ending zeros dropped, so that no rounding shows it above the figure.
TEST(DisplayRules, AnAmountAtLeastAsFineAsAnotherFigure) {
  const struct {
    Real value;
    int leastDecimals;
    const char* amount;
  } cases[] = {
      {9.4539, 2, "9.45"},  // beside 9.47, where two significant digits give 9.5
      {62.4, 1, "62.4"},   {0.1243, 2, "0.12"}, {203.2, 0, "203"}, {0.996, 0, "1"}, {1.5, 3, "1.5"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.value << " with at least " << c.leastDecimals);
    EXPECT_EQ(numbers::AmountText(c.value, 0, c.leastDecimals), c.amount);
  }
}

TEST(DisplayRules, ATypedValueShowsAsTypedAndAnAmountWithTwoSignificantDigits) {
  const struct {
    Real value;
    int decimals;
    const char* typed;   // as a value the nurse typed
    const char* amount;  // as an amount worked out
  } cases[] = {
      // The fixed decimals where they do, and always: a figure's own decimals
      // are never dropped.
      {5, 1, "5.0", "5.0"},
      {500, 2, "500.00", "500.00"},
      {203, 0, "203", "203"},
      {2, 2, "2.00", "2.00"},
      {10, 2, "10.00", "10.00"},
      {0, 2, "0.00", "0.00"},
      {0, 0, "0", "0"},
      // More decimals where they do not: for an amount, those that give two
      // significant digits, counted from the first digit that is not 0...
      {0.05, 1, "0.05", "0.05"},
      {2.25, 1, "2.25", "2.3"},
      {1.005, 2, "1.005", "1.01"},
      {250.5, 0, "250.5", "251"},
      {0.124, 0, "0.124", "0.12"},
      {0.0025, 2, "0.0025", "0.0025"},
      {-0.0028, 2, "-0.0028", "-0.0028"},
      {9.5, 0, "9.5", "9.5"},
      {0.095, 0, "0.095", "0.095"},
      {0.095, 2, "0.095", "0.095"},
      {0.96, 0, "0.96", "0.96"},
      // ...without the zeros that end them: "5.0 mg" is read as 50.
      {5, 0, "5", "5"},
      {3, 0, "3", "3"},
      {1, 0, "1", "1"},
      {0.5, 0, "0.5", "0.5"},
      {0.004, 2, "0.004", "0.004"},
      {9.96, 0, "9.96", "10"},
      {0.0999, 0, "0.0999", "0.1"},
      // Halves at the place that gives the second significant digit go up.
      {1.25, 0, "1.25", "1.3"},
      {2.5, 0, "2.5", "2.5"},
      {0.0125, 2, "0.0125", "0.013"},
      {-0.0125, 2, "-0.0125", "-0.013"},
      // To the display's 11 significant digits, and beyond its 11 decimals.
      {1.23456789012345, 2, "1.2345678901", "1.23"},
      {1e-20, 2, "0.00000000000000000001", "0.00000000000000000001"},
      {1.0 / 3.0, 2, "0.33333333333", "0.33"},
      // A value below the Real range is 0 to the program; one beyond it overflows.
      {1e-40, 2, "0.00", "0.00"},
      {1e39, 2, "Overflow", "Overflow"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.value << " with " << c.decimals << " decimals");
    EXPECT_EQ(numbers::TypedText(c.value, c.decimals), c.typed);
    EXPECT_EQ(numbers::AmountText(c.value, c.decimals), c.amount);
  }
}

// Reads typed lines on the console: the keys are scripted.
class EntryReading : public testing::Test {
 protected:
  script::ScriptedConsole keys;
};

TEST_F(EntryReading, NumberEntryPutsAZeroBeforeALeadingPoint) {
  keys.TypeAhead(".75\r")
      .TypeAhead("." + std::string(19, '1') + "9\r")
      .TypeAhead(std::string(25, '3') + "\r");
  std::vector<std::string> texts;
  script::RunProcedure(keys, [&] {
    for (int i = 0; i < 3; ++i) {
      entry::ReadNumberEntry();
      texts.push_back(entry::EntryText());
    }
  });
  ASSERT_EQ(texts.size(), 3u);
  EXPECT_EQ(texts[0], "0.75");
  EXPECT_EQ(texts[1], "0." + std::string(18, '1'));  // the last character falls off
  EXPECT_EQ(texts[2], std::string(20, '3'));
}

TEST_F(EntryReading, ReadRealTakesTheFirstRunAndDropsTheRestOfTheLine) {
  keys.TypeAhead("\r").TypeAhead("   12 kg\r").TypeAhead("12kg\r").TypeAhead("-1.5e1\r");
  std::vector<numbers::ParsedReal> reads;
  script::RunProcedure(keys, [&] {
    reads.push_back(entry::ReadReal());  // an empty line does not end the read
    reads.push_back(entry::ReadReal());
    reads.push_back(entry::ReadReal());
  });
  ASSERT_EQ(reads.size(), 3u);
  EXPECT_TRUE(reads[0].isNumber);
  EXPECT_EQ(reads[0].value, 12);
  EXPECT_FALSE(reads[1].isNumber);  // "12kg" is not a number in full
  EXPECT_EQ(reads[1].value, 0);
  EXPECT_EQ(reads[2].value, -15);
}

TEST_F(EntryReading, ReadIntegerReportsARunThatIsNotAWholeNumber) {
  keys.TypeAhead("$1F\r").TypeAhead("3.0\r").TypeAhead("40000\r");
  std::vector<numbers::ParsedInteger> reads;
  script::RunProcedure(keys, [&] {
    for (int i = 0; i < 3; ++i) reads.push_back(entry::ReadInteger());
  });
  ASSERT_EQ(reads.size(), 3u);
  EXPECT_EQ(reads[0].value, 31);
  EXPECT_FALSE(reads[1].isNumber);
  EXPECT_TRUE(reads[2].isNumber);
  EXPECT_FALSE(
      numbers::FitsInSixteenBits(reads[2].value));  // kept in 16 bits, so refused, not wrapped
}

TEST_F(EntryReading, EntryKeepsItsMaximumAndDropsTheRest) {
  keys.TypeAhead("1.2345678\r");
  std::string text;
  script::RunProcedure(keys, [&] { text = entry::ReadEntry(5); });
  EXPECT_EQ(text, "1.234");
}

// The value entry: every reader with the bounds the modules use, and the signal
// each refusal gives. Each line is typed once the program asks for it.
TEST(AskValue, ReadersBoundsAndSignals) {
  using entry::Reader;
  using entry::Signal;
  namespace bound = entry::bound;
  const struct {
    Reader reader;
    entry::Bound accepts;
    Signal signal;
    std::vector<std::string> lines;
    Real value;  // the value accepted from the last line
    int refusals;
  } cases[] = {
      // An entry line counts text that is not a number as 0.
      {Reader::kEntryLine, bound::kAboveZero, Signal::kBell, {"0", "-1", "abc", "", "2.5"}, 2.5, 4},
      {Reader::kEntryLine, bound::kAboveZero, Signal::kBell, {".5"}, 0.5, 0},
      {Reader::kEntryLine, bound::kZeroOrMore, Signal::kBell, {"-1", "abc"}, 0, 1},
      {Reader::kEntryLine, bound::kAny, Signal::kBell, {"-459.8"}, -459.8, 0},
      // A whole-number entry line: "150 x" is not a number, so it is 0 and refused.
      {Reader::kEntryLineWhole,
       bound::kWholeFromOne,
       Signal::kBell,
       {"", "150 x", "1.5", "150"},
       150,
       3},
      // Kept in 16 bits, so beyond them refused, never wrapped (65539 is not 3).
      {Reader::kEntryLineWhole,
       bound::kWholeFromOne,
       Signal::kBell,
       {"65539", "32768", "32767"},
       32767,
       2},
      // A direct read skips an empty line and refuses a run that is not a number in full.
      {Reader::kDirectReal, bound::kAboveZero, Signal::kBell, {"", "12kg", "12 kg"}, 12, 1},
      {Reader::kDirectReal, bound::kZeroOrMore, Signal::kBeep, {"-10", "x", "0"}, 0, 2},
      {Reader::kDirectInteger,
       bound::kWholeFromOne,
       Signal::kBell,
       {"2.5", "65539", "$FFFF", "0", "3"},
       3,
       4},
      {Reader::kDirectInteger, bound::kWholeFromOne, Signal::kBeep, {"-5", "$1F"}, 31, 1},
      // The tally's field: Enter alone is 0; longer or other text is refused.
      {Reader::kVolumeField, bound::kZeroOrMore, Signal::kBell, {"123456", "1e2x", "-1", ""}, 0, 3},
      {Reader::kVolumeField, bound::kZeroOrMore, Signal::kBell, {"  25"}, 25, 0},
      // The bounds of the pounds and ounces.
      {Reader::kEntryLine,
       bound::kZeroOrMoreBelowSixteen,
       Signal::kBell,
       {"16", "-0.1", "15.99"},
       15.99,
       2},
      {Reader::kEntryLine, bound::kWholeZeroOrMore, Signal::kBell, {"7.5", "-1", "7.0"}, 7, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << "reader " << static_cast<int>(c.reader) << ", last line " << c.lines.back());
    script::ScriptedConsole keys;
    for (const std::string& line : c.lines) keys.TypeAhead(line + "\r");
    Real value = -1;
    const bool returned = script::RunProcedure(
        keys, [&] { value = entry::AskValue("Prompt: ", c.reader, c.accepts, c.signal); });
    ASSERT_TRUE(returned);
    EXPECT_EQ(value, c.value);
    const bool beeps = c.signal == Signal::kBeep;
    EXPECT_EQ(keys.Bells(), beeps ? 0 : c.refusals);
    EXPECT_EQ(keys.Tones().size(), beeps ? static_cast<std::size_t>(c.refusals) : 0u);
    EXPECT_EQ(keys.PausedMilliseconds(), beeps ? 200 * c.refusals : 0);
    EXPECT_FALSE(keys.ToneOn());
    EXPECT_TRUE(keys.ScriptUsedUp());
  }
}

TEST(AskValue, ARefusalAsksAgainOnAClearedScreenOrInPlace) {
  const auto run = [](entry::Redraw redraw) {
    script::ScriptedConsole keys;
    keys.TypeAhead("-1\r");
    script::RunProcedure(keys, [&] {
      screen_kit::WriteAt(1, 5, "other text");
      entry::AskValue({
          .text = {},
          .draw =
              [] {
                // A prompt typed in a colour of its own, at column 10 of row 3.
                screen_kit::ClearFrom(10, 3);
                screen_kit::WhiteOnMagenta();
              },
          .reader = entry::Reader::kEntryLine,
          .accepts = entry::bound::kZeroOrMore,
          .signal = entry::Signal::kBell,
          .redraw = redraw,
      });
    });
    return keys;
  };
  const std::string note = "Not accepted: -1. Type a number of 0 or more, then Enter.";
  const script::ScriptedConsole cleared = run(entry::Redraw::kClearedScreen);
  const console::Frame& again = cleared.Frames().back();
  EXPECT_EQ(script::ScreenRows(again), (std::map<int, std::string>{{25, note}}));
  EXPECT_EQ(again.At(1, 1).attribute, script::kWhiteOnBlack);  // cleared in the screen's colours
  EXPECT_EQ(again.cursorColumn, 10);
  EXPECT_EQ(again.cursorRow, 3);
  EXPECT_EQ(cleared.Bells(), 1);

  const script::ScriptedConsole inPlace = run(entry::Redraw::kInPlace);
  const console::Frame& same = inPlace.Frames().back();
  EXPECT_EQ(script::ScreenRows(same), (std::map<int, std::string>{{5, "other text"}, {25, note}}));
  EXPECT_EQ(same.At(10, 3).attribute, script::kWhiteOnBlack);
  EXPECT_EQ(inPlace.Bells(), 1);
}

// The note of a refusal shows in yellow on the bottom row, leaves the cursor
// where the value is typed, and goes with the next key, whatever key it is:
// the row is then as it was.
TEST(AskValue, TheRefusalNoteStaysUntilTheNextKey) {
  for (const console::Key next :
       {script::Char('5'), script::kEscape, script::kBackspace, script::kRight}) {
    SCOPED_TRACE(testing::Message() << int{next.code} << "/" << int{next.scan});
    script::ScriptedConsole keys;
    keys.TypeAhead("abc\r");
    keys.Press(next);
    script::RunProcedure(keys, [] { entry::AskValue("Dose: ", entry::Reader::kEntryLine); });
    ASSERT_GE(keys.Frames().size(), 2u);
    const console::Frame& refused = keys.Frames()[keys.Frames().size() - 2];
    EXPECT_EQ(script::RowText(refused, 25),
              "Not accepted: abc. Type a number above 0, then Enter.");
    EXPECT_EQ(script::At(refused, 1, 25), console::MakeAttribute(14, 0));
    EXPECT_EQ(refused.cursorColumn, 7);
    EXPECT_EQ(refused.cursorRow, 1);
    const console::Frame& after = keys.Frames().back();
    EXPECT_EQ(script::RowText(after, 25), "");
    EXPECT_EQ(script::At(after, 1, 25), script::kWhiteOnBlack);
  }
}

TEST(RefusalNote, SaysWhatWasRefusedAndWhatThePromptTakesOnOneRow) {
  const std::string aboveZero = "a number above 0";
  const struct {
    std::string typed;
    std::string note;
  } cases[] = {
      {"8 hours", "Not accepted: 8 hours. Type a number above 0, then Enter."},
      {"", "Not accepted: nothing typed. Type a number above 0, then Enter."},
      {"   ", "Not accepted: only blanks. Type a number above 0, then Enter."},
      // Blanks before a number do not matter; one after it does, and cannot be seen.
      {"  5mg", "Not accepted: 5mg. Type a number above 0, then Enter."},
      {"500 ", "Not accepted: 500 then a blank. Type a number above 0, then Enter."},
      // Too long for the row: cut, and seen to be.
      {std::string(64, '9') + "x",
       "Not accepted: " + std::string(28, '9') + "... Type a number above 0, then Enter."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    const std::string note = entry::RefusalNote(c.typed, aboveZero);
    EXPECT_EQ(note, c.note);
    EXPECT_LE(note.size(), static_cast<std::size_t>(console::kColumns));
  }
}

TEST(AskValue, QuitAndLettersAreTheWholeText) {
  const entry::ValuePrompt prompt{
      .text = "Volume: ",
      .draw = {},
      .reader = entry::Reader::kVolumeField,
      .accepts = entry::bound::kZeroOrMore,
      .signal = entry::Signal::kBell,
      .redraw = entry::Redraw::kInPlace,
      .quits = true,
      .letters = "cC",
  };
  const struct {
    std::string line;
    bool quits;
    char letter;
    Real value;
  } cases[] = {
      {"q", true, 0, 0},    {"Q", true, 0, 0},   {"c", false, 'c', 0},
      {"C", false, 'C', 0}, {" q", false, 0, 0},  // not the letter alone: not a number, refused
      {"cc", false, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    script::ScriptedConsole keys;
    keys.TypeAhead(c.line + "\r").TypeAhead("7\r");
    bool quit = false;
    entry::Answer answer;
    script::RunProcedure(keys, [&] {
      try {
        answer = entry::AskValue(prompt);
      } catch (const entry::QuitToMainMenu&) {
        quit = true;
      }
    });
    EXPECT_EQ(quit, c.quits);
    if (c.quits) continue;
    EXPECT_EQ(answer.letter, c.letter);
    EXPECT_EQ(answer.value, c.letter != 0 ? 0 : 7);
    EXPECT_EQ(keys.Bells(), c.letter != 0 ? 0 : 1);
  }
}

TEST_F(EntryReading, ChoiceWithTheToneOfTheFeedings) {
  keys.Press(script::Char('x')).Press(script::F(10)).Press(script::Char('2'));
  std::uint8_t choice = 0;
  script::RunProcedure(keys, [&] { choice = entry::ReadChoice("12", entry::Signal::kBeep); });
  EXPECT_EQ(choice, '2');
  EXPECT_EQ(keys.Bells(), 0);
  EXPECT_EQ(keys.Tones(), (std::vector<int>{220, 220, 220}));  // x, then F10's two codes
}

TEST(ChoiceOrNone, AListedKeyOrNothing) {
  const struct {
    std::vector<console::Key> keys;
    std::optional<std::uint8_t> choice;
  } cases[] = {
      {{script::Char('3')}, '3'},
      {{script::Char('x')}, std::nullopt},
      {{script::kEscape}, std::nullopt},
      {{script::Alt('n')}, std::nullopt},  // its pending 49 is no "1"
      {{script::F(1)}, std::nullopt},
  };
  for (const auto& c : cases) {
    script::ScriptedConsole keys;
    for (const console::Key key : c.keys) keys.Press(key);
    std::optional<std::uint8_t> choice = 'z';
    script::RunProcedure(keys, [&] { choice = entry::ReadChoiceOrNone("0123456789"); });
    EXPECT_EQ(choice, c.choice);
    EXPECT_EQ(keys.Bells(), 0);
  }
}

TEST(ChoiceOrNone, AScanCodeLeftFromTheScreenBeforeIsNoKeyPressOfTheMenu) {
  script::ScriptedConsole keys;
  keys.Press(script::Alt('n')).Press(script::Char('5'));
  std::optional<std::uint8_t> choice;
  script::RunProcedure(keys, [&] {
    console::GetKey();  // the screen before took the extended key's first code
    choice = entry::ReadChoiceOrNone("0123456789");
  });
  EXPECT_EQ(choice, '5');
}

TEST_F(EntryReading, ChoiceRefusesOtherKeysAndThePendingScanCodeOfAnExtendedKey) {
  // Alt-N leaves 49 ("1") pending and Left leaves 75 ("K"): neither is a choice,
  // each extended key rings twice (its 0 and its scan code), "x" once.
  keys.Press(script::Alt('n'))
      .Press(script::kLeft)
      .Press(script::Char('x'))
      .Press(script::Char('2'));
  std::uint8_t choice = 0;
  script::RunProcedure(keys, [&] { choice = entry::ReadChoice("12Kk"); });
  EXPECT_EQ(choice, '2');
  EXPECT_EQ(keys.Bells(), 5);
}

TEST_F(EntryReading, WriteRealPadsToTheWidthAndShowsWiderTextsWhole) {
  script::RunProcedure(keys, [] {
    screen_kit::WriteReal(-1.125, 6, 2);
    console::MoveCursor(1, 2);
    screen_kit::WriteReal(123.456, 3, 1);
  });
  EXPECT_EQ(script::LiveText(1, 1, 7), " -1.13 ");
  EXPECT_EQ(script::LiveText(1, 2, 6), "123.5 ");
}

}  // namespace
