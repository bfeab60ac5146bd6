// The signals the terminal back end answers, and the self-pipe that wakes its
// wait for a key when one arrives. Every signal whose default would end the
// program gives the terminal back first and then ends the program by that same
// signal; a stop gives it back until the program continues. The handlers
// never draw: a resize or a continue only raises a request that the wait loop
// serves.
#pragma once

namespace terminal::signals {

// Makes the self-pipe; false when it cannot be made.
bool OpenWakePipe();
void CloseWakePipe();
// The end of the self-pipe that a wait polls, and emptying it once woken.
int WakeFd();
void DrainWakePipe();

void InstallHandlers();
// Puts back the actions in force when the program started.
void RemoveHandlers();

// Whether the program has continued after a stop, or the window's size has
// changed, since last asked; asking clears the request.
bool TakeResumeRequest();
bool TakeResizeRequest();
// Asks for the size to be checked, as a resize would.
void RequestResize();
// Waits on the self-pipe until a resize is signalled or the time is up; the
// request stays for TakeResizeRequest.
void WaitForResize(int milliseconds);

}  // namespace terminal::signals
