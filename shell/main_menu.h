// The program's hub: start-up, the main menu and its dispatch, and the exit.
#pragma once

#include "shell/kit/console.h"

namespace main_menu {

// Draws the main menu; leaves WhiteOnBlack in force and the cursor after the
// prompt text on row 24.
void DrawMainMenu();

// Start-up on the given device, then the main menu until F10. Returns the exit
// status, 0, once the screen has been left cleared in light grey on black.
int RunProgram(console::Device& device);

}  // namespace main_menu
