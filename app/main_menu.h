// The program's hub: start-up, the main menu and its dispatch, and the exit.
#pragma once

#include <span>

#include "kit/console.h"
#include "kit/entry.h"

namespace main_menu {

// The main menu's choices, one for each row of the table of modules
// (modules::kTable) in its order: its key, where its line stands and what it
// says, and the module's entry procedure.
using Module = void (*)();
std::span<const entry::Choice<Module>> Modules();

// Draws the main menu; leaves WhiteOnBlack in force and the cursor after the
// prompt text on row 24.
void DrawMainMenu();

// Start-up on the given device, then the main menu until F10. Returns the exit
// status, 0, once the screen has been left cleared in light grey on black.
int RunProgram(console::Device& device);

}  // namespace main_menu
