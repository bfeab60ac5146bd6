// The entry procedure of each module. Each is entered without arguments and
// returns to the main menu, its work done or the user having quit it.
#pragma once

namespace intake_output {
// The intake-and-output tally: one patient after another, numbered from 1.
void RunPatientCycle();
}  // namespace intake_output

namespace notes {
// The three pages of notes, each turned by any key.
void ShowNotes();
}  // namespace notes

// Raised where the user asks to quit a module; the main menu catches it, so a
// quit travels back from any depth of a module by this one way.
struct QuitToMainMenu {};
