// The prompt bars the program shows on row 24, as the tests expect them: each
// text spelled out once, here, and named for every test that reads it.
#pragma once

#include <algorithm>
#include <string>

#include "modules/table.h"

namespace script {

// The bars of the screen kit, which the modules share.
inline const std::string kPressAnyKey = "[ Press Any Key to Continue ]";
inline const std::string kChoiceBar = "[ Press Key of Your Choice or <F10> to Exit to DOS ]";
inline const std::string kChoiceOrMainMenuBar =
    "[ Press Key of Choice or Any Other Key to Return to Main Menu ]";
inline const std::string kZeroOrQuit = "[ Press <Return> to Enter Zero (0).  Enter <Q> to <Q>uit ]";
inline const std::string kZeroCorrectOrQuit =
    "[ Press <Return> to Enter Zero.  Enter <C> to <C>orrect, <Q> to Quit ]";

// The desirable body weight's sex question.
inline const std::string kSexBar = "[ Press <M> or <F> ]";

// The drug dosages: the menus with an information panel, and the divided doses.
inline const std::string kMoreInfoBar = "[ Press Key of Choice or <M> for <M>ore Info ]";
inline const std::string kDividedDosesBar = "[ Example:  q12h = 2; q8h = 3; q6h = 4 ]";

// The enteral feedings have a choice bar of their own, without the exit.
inline const std::string kEnteralChoiceBar = "[ Press Key of Your Choice ]";
inline const std::string kEnteralMethodBar =
    "[ Press Key of Choice or <Q> to Return to Main Menu ]";
inline const std::string kEnteralClosingBar = "[ Press Any Key to Return to Main Menu ]";

// The intake and output: the correction, and the sub-total bars up to the word
// that names the next sheet ("OUTPUT ]", "SUMMARY ]").
inline const std::string kNumberOfItem = "[ Press Number of Item to Correct ]";
inline const std::string kEnterCorrect = "[ Enter Correct Volume ]";
inline const std::string kIntakePrompt =
    "[ Press <C> to <C>orrect, <Q> to Quit, Any Other Key to Do ";
inline const std::string kOutputPrompt =
    "[ Press <C> to <C>orrect, <Q> to <Q>uit, Any Other Key for ";

// The notes open by counting the calculation modules, those the table of
// modules marks as calculations (not every choice of the main menu is one).
inline std::string NotesOpeningLine() {
  return "Vireldon (tm) consists of " +
         std::to_string(std::ranges::count(modules::kTable, true, &modules::Row::calculation)) +
         " modules that nurses in clinical practice";
}

}  // namespace script
