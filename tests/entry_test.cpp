// Typed texts into numbers, numbers into text, and the reads that use them.
#include "shell/entry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "scripted_console.h"
#include "shell/console.h"

namespace {

using entry::ParseInteger;
using entry::ParseReal;
using entry::Real;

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
    const entry::ParsedReal parsed = ParseReal(c.text);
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
    const entry::ParsedInteger parsed = ParseInteger(c.text);
    EXPECT_EQ(parsed.isNumber, c.isNumber);
    EXPECT_EQ(parsed.value, c.value);
  }
}

TEST(WholePart, DropsTheFractionTowardZero) {
  EXPECT_EQ(entry::WholePart(2.7), 2);
  EXPECT_EQ(entry::WholePart(-2.7), -2);
  EXPECT_EQ(entry::WholePart(0.99), 0);
  EXPECT_EQ(entry::WholePart(-0.99), 0);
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
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.value << " with " << c.decimals << " decimals");
    EXPECT_EQ(entry::FixedText(c.value, c.decimals), c.text);
  }
}

TEST(FixedText, ValuesBeyondTheRealRangeShowAShortMarkerNotAnExponent) {
  for (const Real value : {1e300, -1e300, 2e38, std::numeric_limits<Real>::infinity(),
                           std::numeric_limits<Real>::quiet_NaN()}) {
    EXPECT_EQ(entry::FixedText(value, 2), entry::kOverflowText);
  }
}

// Reads typed lines on the console: the keys are scripted.
class EntryReading : public testing::Test {
 protected:
  script::ScriptedConsole keys;
};

TEST_F(EntryReading, NumberEntryPutsAZeroBeforeALeadingPoint) {
  keys.Type(".75\r").Type("." + std::string(19, '1') + "9\r").Type(std::string(25, '3') + "\r");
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
  keys.Type("\r").Type("   12 kg\r").Type("12kg\r").Type("-1.5e1\r");
  std::vector<entry::ParsedReal> reads;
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
  keys.Type("$1F\r").Type("3.0\r").Type("40000\r");
  std::vector<entry::ParsedInteger> reads;
  script::RunProcedure(keys, [&] {
    for (int i = 0; i < 3; ++i) reads.push_back(entry::ReadInteger());
  });
  ASSERT_EQ(reads.size(), 3u);
  EXPECT_EQ(reads[0].value, 31);
  EXPECT_FALSE(reads[1].isNumber);
  EXPECT_TRUE(reads[2].isNumber);
  EXPECT_FALSE(
      entry::FitsInSixteenBits(reads[2].value));  // kept in 16 bits, so refused, not wrapped
}

TEST_F(EntryReading, EntryKeepsItsMaximumAndDropsTheRest) {
  keys.Type("1.2345678\r");
  std::string text;
  script::RunProcedure(keys, [&] { text = entry::ReadEntry(5); });
  EXPECT_EQ(text, "1.234");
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
    entry::WriteReal(-1.125, 6, 2);
    console::MoveCursor(1, 2);
    entry::WriteReal(123.456, 3, 1);
  });
  EXPECT_EQ(script::Text(1, 1, 7), " -1.13 ");
  EXPECT_EQ(script::Text(1, 2, 6), "123.5 ");
}

}  // namespace
