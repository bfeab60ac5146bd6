// The console's cells, cursor, attribute, keys and line input.
#include "kit/console.h"

#include <gtest/gtest.h>

#include "scripted_console.h"

namespace {

using console::MakeAttribute;
using script::LiveText;

// Every test gets its own ScriptedConsole, attached before the body runs, which supplies the keys
// and records bells, tones and pauses. The tests rely on Attach leaving a blank screen, the cursor
// at column 1 of row 1 and attribute 7 on 0.
class Console : public testing::Test {
 protected:
  void SetUp() override { console::Attach(keys); }
  script::ScriptedConsole keys;
};

TEST_F(Console, WritingWrapsAfterColumn80AndScrollsBelowRow25) {
  console::MoveCursor(79, 1);
  console::WriteText("abc");
  // The "a" goes to column 79, "b" to column 80 and "c" to column 1 of row 2, which leaves the
  // cursor at column 2.
  EXPECT_EQ(LiveText(79, 1, 2), "ab");
  EXPECT_EQ(LiveText(1, 2, 1), "c");
  EXPECT_EQ(console::CursorColumn(), 2);

  console::MoveCursor(1, 1);
  console::WriteText("top");
  console::MoveCursor(1, 25);
  console::SetBackground(1);
  console::WriteText("bottom");
  console::EndLine();  // below row 25: everything moves up one row
  EXPECT_EQ(LiveText(1, 24, 6), "bottom");
  EXPECT_EQ(LiveText(1, 1, 3), "c  ");  // row 2 became row 1
  EXPECT_EQ(console::CursorRow(), 25);
  // The background was set to 1 before the scroll and the foreground was still 7, so the blank row
  // that comes in has both.
  EXPECT_EQ(console::Screen().At(1, 25).attribute,
            MakeAttribute(7, 1));  // new row in the attribute in force
}

TEST_F(Console, ControlCharactersMoveTheCursorOrRingTheBell) {
  console::MoveCursor(5, 3);
  console::WriteText("ab\a");
  EXPECT_EQ(keys.Bells(), 1);
  EXPECT_EQ(console::CursorColumn(), 7);  // the bell changes nothing on screen
  // A backspace written as text only moves the cursor: from column 7 back to 5, where X replaces
  // "a" and "b" stays.
  console::WriteText("\b\bX");
  EXPECT_EQ(LiveText(5, 3, 2), "Xb");
  console::MoveCursor(1, 3);
  console::WriteText("\b\r\n");
  EXPECT_EQ(console::CursorColumn(), 1);  // never left of column 1
  EXPECT_EQ(console::CursorRow(), 4);
}

TEST_F(Console, MovingOffTheScreenLeavesTheCursorWhereItWas) {
  console::MoveCursor(10, 10);
  // Each position is one step beyond an edge of the 80 by 25 screen. The first pair names its type
  // so that the braced ones after it can take it.
  for (const auto& [column, row] : {std::pair{0, 5}, {81, 5}, {5, 0}, {5, 26}}) {
    console::MoveCursor(column, row);
    EXPECT_EQ(console::CursorColumn(), 10);
    EXPECT_EQ(console::CursorRow(), 10);
  }
}

TEST_F(Console, ClearToLineEndBlanksFromTheCursorInTheAttributeInForce) {
  console::WriteText(std::string(80, 'x'));
  console::MoveCursor(70, 1);
  console::SetBackground(4);
  console::ClearToLineEnd();
  // Column 69 keeps its x and column 70 is blank, so clearing starts at the cursor's own column.
  EXPECT_EQ(LiveText(69, 1, 2), "x ");
  EXPECT_EQ(console::Screen().At(80, 1).attribute, MakeAttribute(7, 4));
  EXPECT_EQ(console::CursorColumn(), 70);
}

TEST_F(Console, ColourOperations) {
  console::SetForeground(14);
  console::SetBackground(9);  // backgrounds are taken mod 8
  EXPECT_EQ(console::CurrentAttribute(), MakeAttribute(14, 1));
  console::SetForeground(16 + 4);  // 16 or more blinks
  EXPECT_EQ(console::CurrentAttribute(), MakeAttribute(4, 1, true));
  console::SetBackground(2);
  EXPECT_EQ(console::CurrentAttribute(), MakeAttribute(4, 2, true));
  // A background change keeps the blink, but a foreground below 16 ends it. Dimming then takes 15
  // down to 7, and brightening brings it back to 15.
  console::SetForeground(15);
  console::DimForeground();
  EXPECT_EQ(console::CurrentAttribute(), MakeAttribute(7, 2));
  console::BrightenForeground();
  EXPECT_EQ(console::CurrentAttribute(), MakeAttribute(15, 2));
  console::ClearScreen();
  EXPECT_EQ(console::Screen().At(40, 13).attribute, MakeAttribute(15, 2));
  EXPECT_EQ(console::CursorColumn(), 1);
  EXPECT_EQ(console::CursorRow(), 1);
}

TEST_F(Console, WriteTextPadsToTheWidth) {
  console::WriteText("", 3);
  console::WriteText("ab", 4);
  console::WriteText(-12L);
  console::WriteText('z', 2);
  // Padding goes on the left: three blanks, "  ab", "-12" with no width given, then " z", 12
  // columns in all.
  EXPECT_EQ(LiveText(1, 1, 12), "     ab-12 z");
}

TEST_F(Console, AnExtendedKeyGivesZeroThenItsScanCode) {
  keys.Press(script::F(10)).Press(script::kCtrlC);
  const console::KeyCode first = console::GetKey();
  EXPECT_EQ(first.code, 0);
  EXPECT_FALSE(first.isScanCode);
  EXPECT_TRUE(console::KeyWaiting());
  const console::KeyCode second = console::GetKey();
  EXPECT_EQ(second.code, 68);
  EXPECT_TRUE(second.isScanCode);
  // Ctrl-C is still in the script here, but it was given with Press rather than TypeAhead, so it
  // does not count as waiting. The earlier true came from the pending scan code alone.
  EXPECT_FALSE(console::KeyWaiting());
  EXPECT_EQ(console::GetKey().code, 3);  // Ctrl-C is a key like any other
}

TEST_F(Console, KeyWaitingSeesKeysTypedAheadWithoutLosingThem) {
  keys.TypeAhead("ab");
  EXPECT_EQ(console::GetKey().code, 'a');
  EXPECT_TRUE(console::KeyWaiting());
  // Asked twice, since a check that used up the key would lose "b".
  EXPECT_TRUE(console::KeyWaiting());
  EXPECT_EQ(console::GetKey().code, 'b');
  EXPECT_FALSE(console::KeyWaiting());
}

TEST_F(Console, AKeyScriptThatRunsOutEndsTheWait) {
  EXPECT_THROW(console::GetKey(), script::ScriptEnded);
}

// One entry: the keys before Enter and the line they should give. Keys rather than a string,
// because extended keys have no character.
struct LineCase {
  const char* name;
  std::vector<console::Key> keys;
  std::string line;
};

std::vector<console::Key> Keys(std::string_view text) {
  std::vector<console::Key> keys;
  for (const char c : text) keys.push_back(script::Char(c));
  return keys;
}

std::vector<console::Key> operator+(std::vector<console::Key> a,
                                    const std::vector<console::Key>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST_F(Console, LineEditingKeys) {
  const std::vector<console::Key> enter = {script::kEnter};
  // Some strings below are split after a hex escape, because an escape such as \x1b would
  // otherwise take in a following digit.
  const LineCase cases[] = {
      {"plain", Keys("12.5"), "12.5"},
      {"backspace", Keys("123\b4"), "124"},
      {"ctrl-s", Keys("123\x13"), "12"},
      {"backspace on empty", Keys("\b\bab"), "ab"},
      {"escape",
       Keys("123\x1b"
            "9"),
       "9"},
      {"ctrl-a",
       Keys("123\x01"
            "8"),
       "8"},
      {"other controls ignored",
       Keys("1\t\x03\x02"
            "2"),
       "12"},
      {"extended keys ignored", Keys("1") + std::vector{script::F(1), script::kLeft} + Keys("2"),
       "12"},
      {"high characters kept", Keys("\x82\xFF"), "\x82\xFF"},
  };
  for (const LineCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Attaching again gives each case a fresh screen, so its echo starts at row 1.
    console::Attach(keys);
    keys.TypeAhead(c.keys + enter);
    EXPECT_EQ(console::ReadTypedLine(), c.line);
    // Blanks are expected up to column 10, so erased characters must be gone from the screen too.
    // A case's line must not be longer than 10 characters.
    EXPECT_EQ(LiveText(1, 1, 10),
              c.line + std::string(10 - c.line.size(), ' '));  // the echo matches
    EXPECT_EQ(console::CursorRow(), 2);                        // Enter echoes a line end
    EXPECT_EQ(console::CursorColumn(), 1);
  }
}

TEST_F(Console, CtrlDAndCtrlFBringBackTheEarlierLine) {
  // Ctrl-D (\x04) brings back one character and Ctrl-F (\x06) all that remain. After "9", two
  // Ctrl-D take the "2" and "3" of "12345". The third line copies "923", and the fourth, already 7
  // long, finds nothing beyond those 3 characters.
  keys.TypeAhead("12345\r").TypeAhead("9\x04\x04\r").TypeAhead("\x06\r").TypeAhead("1234567\x06\r");
  EXPECT_EQ(console::ReadTypedLine(), "12345");
  EXPECT_EQ(console::ReadTypedLine(), "923");  // the next characters at the same positions
  EXPECT_EQ(console::ReadTypedLine(), "923");
  EXPECT_EQ(console::ReadTypedLine(), "1234567");  // never past the earlier line's end
}

TEST_F(Console, ALineKeeps126CharactersAndEchoesNoMore) {
  // The last four x's are dropped, yet the Enter after them still ends the line.
  keys.TypeAhead(std::string(130, 'x') + "\r");
  console::MoveCursor(1, 10);
  EXPECT_EQ(console::ReadTypedLine(), std::string(126, 'x'));
  EXPECT_EQ(LiveText(1, 11, 47), std::string(46, 'x') + " ");  // 80 + 46 echoed
}

TEST_F(Console, BackspaceAfterAWrappedEchoErasesOnTheRowAbove) {
  console::MoveCursor(79, 3);
  // The "c" lands on row 4, so the second backspace has to go back to column 80 of row 3, which a
  // backspace written as text would not do.
  keys.TypeAhead("abc\b\b\r");
  EXPECT_EQ(console::ReadTypedLine(), "a");
  EXPECT_EQ(LiveText(79, 3, 2), "a ");
  EXPECT_EQ(LiveText(1, 4, 1), " ");
}

TEST_F(Console, ALineInputDropsThePendingScanCode) {
  keys.Press(script::F(1)).TypeAhead("7\r");
  // Only the first code of F1 is read here; its scan code stays pending and must not become part
  // of the line.
  EXPECT_EQ(console::GetKey().code, 0);
  EXPECT_EQ(console::ReadTypedLine(), "7");
}

TEST_F(Console, ToneAndPauseGoToTheDevice) {
  console::StartTone(18);  // 18 hertz or less does nothing
  EXPECT_TRUE(keys.Tones().empty());
  console::StartTone(220);
  console::Pause(200);
  console::StopTone();
  // A single entry shows that the 18 hertz call never reached the device.
  EXPECT_EQ(keys.Tones(), std::vector<int>{220});
  EXPECT_EQ(keys.PausedMilliseconds(), 200);
  EXPECT_FALSE(keys.ToneOn());
}

}  // namespace
