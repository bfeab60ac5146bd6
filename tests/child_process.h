// Waiting on a child process of a test, always with a deadline, so a child
// that hangs makes the test fail rather than hang with it.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <string>

namespace child_process {

using Clock = std::chrono::steady_clock;

// Reads the child's standard output and error, from the read ends of their
// pipes, until both are closed or the deadline passes.
void ReadToEnd(int outputFd, int errorFd, std::string& output, std::string& errors,
               Clock::time_point deadline);

// Waits for the child until the deadline; past it the child is killed. Either
// way it is reaped. Returns whether it ended by itself; `waitStatus` gets its
// wait status.
bool Reap(pid_t pid, Clock::time_point deadline, int& waitStatus);

}  // namespace child_process
