// The enteral feedings, driven from the main menu as a nurse would.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/console.h"
#include "scripted_console.h"

namespace {

using console::Attribute;
using console::Frame;
using console::MakeAttribute;
using script::Char;
using script::Key;
using script::OnMainMenu;
using script::RowText;
using script::ScriptedConsole;

using script::kEnteralChoiceBar;
using script::kEnteralClosingBar;
using script::kEnteralMethodBar;
using script::kWhiteOnBlack;
using script::kWhiteOnRed;

// Each test starts at the category menu; a script of its own goes from the
// main menu through the category, strength and method keys, each pressed once
// the program waits for it.
using EnteralFeedings = script::ModuleTest<'7'>;

const std::string kDashes(78, '-');
const std::string kFlowRatePrompt = "Enter FLOW RATE that Feeding is to Run (in ml/hr):";
const std::string kVolumePrompt =
    "Enter Specific VOLUME of Liquid that Patient is to Receive (in ml):";
constexpr Attribute kLightGrey = MakeAttribute(7, 0);

TEST_F(EnteralFeedings, CategoryMenu) {
  const Frame& menu = Run();
  const std::vector<std::string> rows = {
      "",
      "Choose Category of Supplemental / Tube Feeding:",
      "",
      "",
      "      <1>  Any Liquid in which 1 ml = 1 calorie",
      "           such as ISOCAL (R), ENRICH (R),",
      "           OSMOLYTE (R), ENSURE (R)",
      "",
      "      <2>  Any Liquid in which 1 ml = 1.25 calories",
      "           such as ISOSOURCE (R)",
      "",
      "      <3>  Any Liquid in which 1 ml = 1.5 calories",
      "           such as ENSURE PLUS (R)",
  };
  for (int row = 1; row <= 12; ++row) EXPECT_EQ(RowText(menu, row), rows[row]) << "row " << row;
  for (int row = 13; row <= 23; ++row) EXPECT_EQ(RowText(menu, row), "") << "row " << row;
  EXPECT_EQ(RowText(menu, 24), kEnteralChoiceBar);
  EXPECT_EQ(menu.At(1, 1).attribute, kWhiteOnBlack);
  EXPECT_EQ(menu.At(7, 4).attribute, kWhiteOnBlack);
}

TEST_F(EnteralFeedings, StrengthMenuOnAClearedScreen) {
  keys.Press(Char('2'));
  const Frame& menu = Run();
  const std::vector<std::string> rows = {
      "",
      "Indicate Desired Concentration of Supplement / Feeding:",
      "",
      "",
      "      <1>  Full Strength",
      "",
      "      <2>  3/4  Strength",
      "",
      "      <3>  2/3  Strength",
      "",
      "      <4>  1/2  Strength",
      "",
      "      <5>  1/4  Strength",
  };
  for (int row = 1; row <= 12; ++row) EXPECT_EQ(RowText(menu, row), rows[row]) << "row " << row;
  for (int row = 13; row <= 23; ++row) EXPECT_EQ(RowText(menu, row), "") << "row " << row;
  EXPECT_EQ(RowText(menu, 24), kEnteralChoiceBar);
  EXPECT_TRUE(keys.Tones().empty());
}

TEST_F(EnteralFeedings, PreparationLineForEveryStrengthButFull) {
  struct Case {
    char strength;
    std::string inside;  // between the two triangles
  };
  const Case cases[] = {
      {'2', " To Prepare 3/4 Strength, Add 80 ml Water to one 240 ml Can of Liquid "},
      {'3', " To Prepare 2/3 Strength, Add 120 ml Water to one 240 ml Can of Liquid "},
      {'4', " To Prepare 1/2 Strength, Add 240 ml Water to one 240 ml Can of Liquid "},
      {'5', " To Prepare 1/4 Strength, Add 720 ml Water to one 240 ml Can of Liquid "},
  };
  for (const Case& c : cases) {
    ScriptedConsole run = Choosing(std::string{'1', c.strength});
    const Frame& screen = run.LastScreen();
    const int last = static_cast<int>(c.inside.size()) + 2;  // the left-pointing triangle
    EXPECT_EQ(RowText(screen, 1), "\x10" + c.inside + "\x11") << c.strength;
    for (int column = 1; column <= last; ++column) {
      EXPECT_EQ(screen.At(column, 1).attribute, kWhiteOnRed) << c.strength << " " << column;
    }
    EXPECT_EQ(screen.At(last + 1, 1).attribute, kWhiteOnBlack);
    EXPECT_EQ(RowText(screen, 2), "");
    EXPECT_EQ(RowText(screen, 3), kDashes);
    for (int column = 1; column <= 78; ++column) {
      EXPECT_EQ(screen.At(column, 3).attribute, kLightGrey) << column;
    }
    EXPECT_EQ(RowText(screen, 4), "");
    // The calorie method below it, in white again.
    EXPECT_EQ(RowText(screen, 5), "To calculate CALORIES in this mixed solution:");
    EXPECT_EQ(RowText(screen, 8), "      <1>  Using FLOW RATE in Milliliters Per Hour (ml/hr)");
    EXPECT_EQ(RowText(screen, 10), "      <2>  Using SPECIFIC VOLUME in Milliliters    (ml)");
    EXPECT_EQ(screen.At(1, 5).attribute, kWhiteOnBlack);
    EXPECT_EQ(RowText(screen, 24), kEnteralMethodBar);
    EXPECT_EQ(screen.At(1, 24).attribute, kWhiteOnBlack);
  }
}

TEST_F(EnteralFeedings, FullStrengthHasNoPreparationAndTheMethodMenuAtTheTop) {
  keys.PressEach("31");
  const Frame& screen = Run();
  EXPECT_EQ(RowText(screen, 1), "To calculate CALORIES in this mixed solution:");
  EXPECT_EQ(RowText(screen, 4), "      <1>  Using FLOW RATE in Milliliters Per Hour (ml/hr)");
  EXPECT_EQ(RowText(screen, 6), "      <2>  Using SPECIFIC VOLUME in Milliliters    (ml)");
  for (const int row : {2, 3, 5, 7, 8, 10, 23}) EXPECT_EQ(RowText(screen, row), "") << row;
  EXPECT_EQ(RowText(screen, 24), kEnteralMethodBar);
  EXPECT_EQ(screen.At(1, 1).attribute, kWhiteOnBlack);
}

TEST_F(EnteralFeedings, TheAmountPrompts) {
  struct Case {
    char method;
    const std::string& prompt;
  };
  for (const Case& c : {Case{'1', kFlowRatePrompt}, Case{'2', kVolumePrompt}}) {
    ScriptedConsole run = Choosing(std::string{'1', '2', c.method});
    const Frame& prompt = run.LastScreen();
    EXPECT_EQ(RowText(prompt, 1), c.prompt);
    for (const int row : {2, 3, 24}) EXPECT_EQ(RowText(prompt, row), "") << row;
    EXPECT_EQ(prompt.cursorColumn, static_cast<int>(c.prompt.size()) + 2);
    EXPECT_EQ(prompt.cursorRow, 1);
  }
}

// Each result, row by row from row 1; rows between them stay empty.
struct Result {
  char category;
  char strength;
  char method;
  std::string amount;
  std::vector<std::string> rows;  // rows 1, 3, 5, ...
};

void ExpectResult(const Result& c) {
  ScriptedConsole keys = EnteralFeedings::Choosing(std::string{c.category, c.strength, c.method});
  const Frame& result = keys.Lines({c.amount}).LastScreen();
  const std::string where = std::string{c.category, c.strength, c.method, ' '} + c.amount;
  const int lastRow = 2 * static_cast<int>(c.rows.size()) - 1;
  for (int row = 1; row <= 23; ++row) {
    const bool listed = row % 2 == 1 && row <= lastRow;
    EXPECT_EQ(RowText(result, row), listed ? c.rows[(row - 1) / 2] : "") << where << " row " << row;
  }
  const int ruleRow = lastRow - 2;
  EXPECT_EQ(result.At(1, ruleRow).attribute, kLightGrey) << where;
  EXPECT_EQ(result.At(78, ruleRow).attribute, kLightGrey) << where;
  EXPECT_EQ(result.At(1, lastRow).attribute, kWhiteOnBlack) << where;
  EXPECT_EQ(RowText(result, 24), kEnteralClosingBar) << where;
  EXPECT_EQ(result.At(1, 24).attribute, kWhiteOnBlack) << where;
  EXPECT_TRUE(keys.Tones().empty()) << where;
  EXPECT_EQ(keys.Bells(), 0) << where;
}

TEST_F(EnteralFeedings, CaloriesByFlowRate) {
  const Result cases[] = {
      {'1',
       '1',
       '1',
       "50",
       {"Calorie Content of Stock Liquid  :  1 cal/ml", "Strength                         :  Full",
        "Flow Rate                        :  50 ml/hr",
        "Volume Per 24 Hours              :  1200 ml", kDashes,
        "Calories Per 24 Hours            :  1200"}},
      {'3',
       '3',
       '1',
       "60",
       {"Calorie Content of Stock Liquid  :  1.5 cal/ml", "Strength                         :  2/3",
        "Flow Rate                        :  60 ml/hr",
        "Volume Per 24 Hours              :  1440 ml", kDashes,
        "Calories Per 24 Hours            :  1440"}},
      {'1',
       '2',
       '1',
       "50",
       {"Calorie Content of Stock Liquid  :  1 cal/ml", "Strength                         :  3/4",
        "Flow Rate                        :  50 ml/hr",
        "Volume Per 24 Hours              :  1200 ml", kDashes,
        "Calories Per 24 Hours            :  900"}},
      // 3/16 ml/hr: the rate shows as typed and 4.5 ml a day with its two
      // significant digits, where no decimals would show 0 and 5; the calories
      // (2.25, from the 4.5 itself) are counted whole.
      {'1',
       '4',
       '1',
       "0.1875",
       {"Calorie Content of Stock Liquid  :  1 cal/ml", "Strength                         :  1/2",
        "Flow Rate                        :  0.1875 ml/hr",
        "Volume Per 24 Hours              :  4.5 ml", kDashes,
        "Calories Per 24 Hours            :  2"}},
      // 3000000 ml a day at 2/3: two thirds would give 2000000.
      {'1',
       '3',
       '1',
       "125000",
       {"Calorie Content of Stock Liquid  :  1 cal/ml", "Strength                         :  2/3",
        "Flow Rate                        :  125000 ml/hr",
        "Volume Per 24 Hours              :  3000000 ml", kDashes,
        "Calories Per 24 Hours            :  2000001"}},
      {'2',
       '5',
       '1',
       "0",
       {"Calorie Content of Stock Liquid  :  1.25 cal/ml",
        "Strength                         :  1/4", "Flow Rate                        :  0 ml/hr",
        "Volume Per 24 Hours              :  0 ml", kDashes,
        "Calories Per 24 Hours            :  0"}},
  };
  for (const Result& c : cases) ExpectResult(c);
}

TEST_F(EnteralFeedings, CaloriesInAVolume) {
  const Result cases[] = {
      {'2',
       '4',
       '2',
       "480",
       {"Calorie Content of Stock Liquid  :  1.25 cal/ml",
        "Strength                         :  1/2", "Volume Patient is to Receive     :  480 ml",
        kDashes, "Total Calories in Desired Volume :  300"}},
      // The 2/3 factor as written: two thirds would give 2000000.
      {'1',
       '3',
       '2',
       "3000000",
       {"Calorie Content of Stock Liquid  :  1 cal/ml", "Strength                         :  2/3",
        "Volume Patient is to Receive     :  3000000 ml", kDashes,
        "Total Calories in Desired Volume :  2000001"}},
      // 2.5 calories: a half goes up, not to the even 2.
      {'2',
       '4',
       '2',
       "4",
       {"Calorie Content of Stock Liquid  :  1.25 cal/ml",
        "Strength                         :  1/2", "Volume Patient is to Receive     :  4 ml",
        kDashes, "Total Calories in Desired Volume :  3"}},
      {'3',
       '1',
       '2',
       "0",
       {"Calorie Content of Stock Liquid  :  1.5 cal/ml",
        "Strength                         :  Full", "Volume Patient is to Receive     :  0 ml",
        kDashes, "Total Calories in Desired Volume :  0"}},
  };
  for (const Result& c : cases) ExpectResult(c);
}

TEST_F(EnteralFeedings, ResultsBeyondTheRealRangeShowAsOverflowInTheirRows) {
  const Result cases[] = {
      // A day of 1e37 ml/hr is 2.4e38 ml, beyond the range already.
      {'3',
       '1',
       '1',
       "1e37",
       {"Calorie Content of Stock Liquid  :  1.5 cal/ml",
        "Strength                         :  Full",
        "Flow Rate                        :  10000000000000000000000000000000000000 ml/hr",
        "Volume Per 24 Hours              :  Overflow ml", kDashes,
        "Calories Per 24 Hours            :  Overflow"}},
      // 1.2e38 ml a day still fits; its 1.8e38 calories do not.
      {'3',
       '1',
       '1',
       "5e36",
       {"Calorie Content of Stock Liquid  :  1.5 cal/ml",
        "Strength                         :  Full",
        "Flow Rate                        :  5000000000000000000000000000000000000 ml/hr",
        "Volume Per 24 Hours              :  120000000000000000000000000000000000000 ml", kDashes,
        "Calories Per 24 Hours            :  Overflow"}},
      // A volume near the top of the range fits its row; its 2.25e38 calories do not.
      {'3',
       '1',
       '2',
       "1.5e38",
       {"Calorie Content of Stock Liquid  :  1.5 cal/ml",
        "Strength                         :  Full",
        "Volume Patient is to Receive     :  150000000000000000000000000000000000000 ml", kDashes,
        "Total Calories in Desired Volume :  Overflow"}},
  };
  for (const Result& c : cases) ExpectResult(c);
}

TEST_F(EnteralFeedings, OneKeyAtTheResultReturnsToTheMainMenu) {
  keys.PressEach("112").Lines({"100"}).Press(script::F(1));
  const Frame& last = Run();
  const auto& frames = keys.Frames();
  ASSERT_GE(frames.size(), 2u);
  EXPECT_EQ(RowText(frames[frames.size() - 2], 24), kEnteralClosingBar);
  EXPECT_EQ(RowText(frames[frames.size() - 2], 9), "Total Calories in Desired Volume :  100");
  EXPECT_TRUE(OnMainMenu(last));
  EXPECT_TRUE(keys.Tones().empty());  // F1's scan code is not a key of the main menu
  EXPECT_EQ(keys.Bells(), 0);
}

TEST_F(EnteralFeedings, QAtTheMethodMenuGoesBackAtOnce) {
  for (const char* menuKeys : {"12q", "12Q", "31q", "25Q"}) {
    ScriptedConsole run = Choosing(menuKeys);
    const Frame& last = run.LastScreen();
    const auto& frames = run.Frames();
    ASSERT_EQ(frames.size(), 5u) << menuKeys;  // menu, category, strength, method, menu
    EXPECT_TRUE(OnMainMenu(last)) << menuKeys;
    EXPECT_TRUE(run.Tones().empty()) << menuKeys;
    EXPECT_EQ(run.Bells(), 0) << menuKeys;
  }
}

// A key that no menu lists: one tone of 220 hertz for each code it gives, the
// menu left as it stands, and never the bell.
TEST_F(EnteralFeedings, WrongKeysAtTheMenusSoundTheToneOnly) {
  struct Case {
    const char* menuKeys;  // to reach the menu
    Key key;
    int tones;
  };
  const Case cases[] = {
      {"", Char('4'), 1},
      {"", Char('0'), 1},
      {"", Char('q'), 1},
      {"", script::kEnter, 1},
      {"", script::Alt('n'), 2},  // leaves 49, the code of "1",
                                  // pending
      {"", script::F(10), 2},
      {"1", Char('6'), 1},
      {"1", Char('q'), 1},
      {"1", script::kEscape, 1},
      {"12", Char('3'), 1},
      {"12", Char('x'), 1},
      {"12", script::kPageDown, 2},  // leaves 81, the code of "Q", pending
      {"11", script::F(10), 2},
  };
  for (const Case& c : cases) {
    ScriptedConsole run = Choosing(c.menuKeys);
    run.Press(c.key).LastScreen();
    const auto& frames = run.Frames();
    ASSERT_GE(frames.size(), 2u);
    const std::string where = std::string(c.menuKeys) + " then code " + std::to_string(c.key.code) +
                              " scan " + std::to_string(c.key.scan);
    EXPECT_EQ(run.Tones(), std::vector<int>(c.tones, 220)) << where;
    EXPECT_EQ(run.PausedMilliseconds(), 200 * c.tones) << where;
    EXPECT_FALSE(run.ToneOn()) << where;
    EXPECT_EQ(run.Bells(), 0) << where;
    // The menu waits on as it was, not redrawn and not left.
    const Frame& before = frames[frames.size() - 2];
    const Frame& after = frames.back();
    for (int row = 1; row <= 25; ++row) {
      EXPECT_EQ(script::FrameRow(after, row), script::FrameRow(before, row))
          << where << " row " << row;
    }
  }
}

// Refused keys typed ahead of the menu, or while its tone sounds, share the
// tone of the first: a held key or a paste costs one tone, and a listed key
// behind them is taken at once. A wrong key typed once the tone has ended has
// a tone of its own.
TEST_F(EnteralFeedings, ABurstOfWrongKeysSoundsOneTone) {
  const std::vector<Key> twentyWrongThenTwo = [] {
    std::vector<Key> keys(20, Char('9'));
    keys.push_back(Char('2'));
    return keys;
  }();
  struct Case {
    const char* name;
    std::vector<std::vector<Key>> batches;  // each typed once the program waits
    int tones;
  };
  const Case cases[] = {
      {"twenty wrong keys, then 2, in one burst", {twentyWrongThenTwo}, 1},
      {"a wrong key after the tone has ended", {{Char('9')}, {Char('9')}, {Char('2')}}, 2},
      {"F10 and more behind it", {{script::F(10), Char('9'), script::F(10), Char('2')}}, 2},
      {"wrong keys behind F10, then a wrong key on its own",
       {{script::F(10), Char('x'), Char('q')}, {Char('0')}, {Char('2')}},
       3},
  };
  for (const Case& c : cases) {
    ScriptedConsole run = Choosing();
    for (const std::vector<Key>& batch : c.batches) run.TypeAhead(batch);
    const Frame& menu = run.LastScreen();
    EXPECT_TRUE(run.ScriptUsedUp()) << c.name;
    EXPECT_EQ(RowText(menu, 1), "Indicate Desired Concentration of Supplement / Feeding:")
        << c.name;
    EXPECT_EQ(run.Tones(), std::vector<int>(c.tones, 220)) << c.name;
    EXPECT_EQ(run.PausedMilliseconds(), 200 * c.tones) << c.name;
    EXPECT_EQ(run.Bells(), 0) << c.name;
  }
}

// The rest of a burst goes on to the next menu as typed, and a wrong key in it
// there was still typed before the tone ended.
TEST_F(EnteralFeedings, TheRestOfABurstGoesToTheNextMenuWithNoToneOfItsOwn) {
  keys.TypeAhead("x3x2");
  const Frame& menu = Run();
  EXPECT_EQ(script::Text(menu, 3, 1, 24), "To Prepare 3/4 Strength,");
  EXPECT_EQ(RowText(menu, 5), "To calculate CALORIES in this mixed solution:");
  EXPECT_EQ(keys.Tones(), std::vector<int>{220});
}

TEST_F(EnteralFeedings, AltNDoesNotPickTheFirstCategory) {
  keys.Press(script::Alt('n')).PressEach("211").Lines({"10"});
  const Frame& result = Run();
  EXPECT_EQ(RowText(result, 1), "Calorie Content of Stock Liquid  :  1.25 cal/ml");
  EXPECT_EQ(RowText(result, 11), "Calories Per 24 Hours            :  300");
  EXPECT_EQ(keys.Tones().size(), 2u);
}

TEST_F(EnteralFeedings, PageDownDoesNotQuitTheMethodMenu) {
  keys.PressEach("12").Press(script::kPageDown).Press(Char('2')).Lines({"100"});
  const Frame& result = Run();
  EXPECT_EQ(RowText(result, 9), "Total Calories in Desired Volume :  75");
  EXPECT_EQ(keys.Tones().size(), 2u);
}

TEST_F(EnteralFeedings, RefusedAmountsSoundTheToneOnceAndAskAgainOnAClearedScreen) {
  // A negative amount has no meaning, and text that is not a number in full is
  // no amount at all.
  for (const char* typed : {"-10", "-0.5", "-1e-30", "abc", "12x", "1.2.3", "1e64", "2e38", "q"}) {
    for (const char method : {'1', '2'}) {
      ScriptedConsole run = Choosing(std::string{'1', '1', method});
      const Frame& again = run.Lines({typed}).LastScreen();
      const std::string where = std::string{method, ' '} + typed;
      EXPECT_EQ(run.Tones(), std::vector<int>{220}) << where;
      EXPECT_EQ(run.Bells(), 0) << where;
      EXPECT_EQ(RowText(again, 1), method == '1' ? kFlowRatePrompt : kVolumePrompt) << where;
      EXPECT_EQ(RowText(again, 2), "") << where;
    }
  }
}

TEST_F(EnteralFeedings, AfterARefusalTheAmountIsTakenAgain) {
  keys.PressEach("111").Lines({"-10", "", "ten", "  10 ml/hr"});
  const Frame& result = Run();
  EXPECT_EQ(RowText(result, 5), "Flow Rate                        :  10 ml/hr");
  EXPECT_EQ(RowText(result, 7), "Volume Per 24 Hours              :  240 ml");
  EXPECT_EQ(keys.Tones(), (std::vector<int>{220, 220}));  // the empty line is skipped
  EXPECT_EQ(keys.Bells(), 0);
}

}  // namespace
