/*
 * Draws the pieces that screens share by passing colours, cursor moves and text straight to the
 * console. It keeps no state of its own: the console's current colours and cursor carry over from
 * one call to the next, so a caller picks a scheme before writing text or a bar.
 */
#include "shell/screen_kit.h"

#include "shell/console.h"

namespace screen_kit {
namespace {

constexpr int kBlue = 1, kGreen = 2, kRed = 4, kMagenta = 5, kBlack = 0;
// Both exceed 7, so they serve only as text colours; a background has just the values 0 to 7.
constexpr int kYellow = 14, kWhite = 15;
constexpr int kPromptRow = 24;

void Scheme(int text, int background) {
  console::SetForeground(text);
  console::SetBackground(background);
}

void ShowBar(const char* text) {
  // Must precede the clear, which starts at the cursor: from column 1 it wipes the whole row,
  // including the tail of a longer old prompt.
  console::MoveCursor(1, kPromptRow);
  console::ClearToLineEnd();
  console::WriteText(text);
}

}  // namespace

void WriteAt(int column, int row, std::string_view text) {
  console::MoveCursor(column, row);
  console::WriteText(text);
}

void WhiteOnMagenta() { Scheme(kWhite, kMagenta); }
void WhiteOnGreen() { Scheme(kWhite, kGreen); }
void YellowOnBlue() { Scheme(kYellow, kBlue); }
void WhiteOnRed() { Scheme(kWhite, kRed); }
void WhiteOnBlack() { Scheme(kWhite, kBlack); }

void WriteYellowShortRule() {
  // Only the text colour changes, so the rule is drawn on the caller's background.
  console::SetForeground(kYellow);
  console::WriteText(SingleRule5);
  WhiteOnBlack();
}

void WriteBlueRuleLine() {
  console::SetForeground(kBlue);
  console::WriteText(SingleRule78);
  console::EndLine();
  WhiteOnBlack();
}

void PressAnyKeyBar() {
  ShowBar("[ Press Any Key to Continue ]");
  console::GetKey();
  console::ClearScreen();
}

void ChoiceBar() { ShowBar(kChoiceBarText); }
void ZeroOrQuitBar() { ShowBar("[ Press <Return> to Enter Zero (0).  Enter <Q> to <Q>uit ]"); }
void ZeroCorrectOrQuitBar() {
  ShowBar("[ Press <Return> to Enter Zero.  Enter <C> to <C>orrect, <Q> to Quit ]");
}

void Beep() {
  console::StartTone(220);
  // Sets the tone's length and holds up the caller meanwhile.
  console::Pause(200);
  console::StopTone();
}

}  // namespace screen_kit
