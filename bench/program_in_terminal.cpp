/*
 * Forks a child onto a new pseudo-terminal and pumps what it writes, through ReadSome, into both
 * the output string and the screen model. The waiting methods differ mainly in when they stop
 * calling ReadSome, and nothing is read between their calls. Reap records the exit status and
 * resource usage, and the flag it sets decides whether the process may still be signalled.
 */
#include "bench/program_in_terminal.h"

#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <vector>

extern char** environ;

namespace bench {

ProgramInTerminal::ProgramInTerminal(const std::string& path) {
  std::vector<std::string> environment;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string_view text = *entry;
    // Inherited values are dropped so that the three added below are the only ones the child can
    // find.
    if (text.starts_with("TERM=") || text.starts_with("LANG=") || text.starts_with("LC_")) {
      continue;
    }
    environment.emplace_back(text);
  }
  environment.emplace_back("TERM=xterm-256color");
  environment.emplace_back("LANG=C.UTF-8");
  environment.emplace_back("LC_ALL=C.UTF-8");
  std::vector<char*> variables;
  // Pointers are taken only once the list is complete, since growing it could move the strings.
  for (std::string& text : environment) variables.push_back(text.data());
  variables.push_back(nullptr);
  std::string program = path;
  char* arguments[] = {program.data(), nullptr};

  winsize size{};
  size.ws_col = kColumns;
  size.ws_row = kRows;
  // Taken before the fork, so times measured from it include process creation and exec.
  started_ = Clock::now();
  pid_ = forkpty(&master_, nullptr, nullptr, &size);
  if (pid_ == 0) {
    execve(arguments[0], arguments, variables.data());
    // _exit skips the exit handlers and buffered output copied from the parent; a failed exec thus
    // looks like a program ending with status 127.
    _exit(127);
  }
  if (pid_ < 0) master_ = -1;
}

ProgramInTerminal::~ProgramInTerminal() {
  if (pid_ > 0 && !reaped_) {
    kill(pid_, SIGKILL);
    Reap(true);
  }
  if (master_ >= 0) close(master_);
}

std::optional<Clock::time_point> ProgramInTerminal::ReadUntil(const std::function<bool()>& done,
                                                              Milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  // Tested before any read, so a condition that already holds returns the arrival time of an
  // earlier read.
  while (!done()) {
    if (!ReadSome(deadline)) return std::nullopt;
  }
  return lastArrival_;
}

std::optional<Clock::time_point> ProgramInTerminal::ReadUntilOutput(std::string_view text,
                                                                    std::size_t from,
                                                                    Milliseconds timeout) {
  return ReadUntil([&] { return output_.find(text, from) != std::string::npos; }, timeout);
}

std::size_t ProgramInTerminal::ReadUntilQuiet(Milliseconds quiet, Milliseconds timeout) {
  const std::size_t before = output_.size();
  const auto deadline = Clock::now() + timeout;
  for (;;) {
    // Each read restarts the quiet period, capped by the deadline: with 30 ms quiet and 10 ms
    // left, it waits 10.
    const auto quietUntil = std::min(Clock::now() + quiet, deadline);
    if (!ReadSome(quietUntil)) break;
    if (Clock::now() >= deadline) break;
  }
  return output_.size() - before;
}

void ProgramInTerminal::ReadFor(Milliseconds span) {
  const auto deadline = Clock::now() + span;
  while (ReadSome(deadline)) {
  }
}

void ProgramInTerminal::Send(std::string_view bytes) {
  while (!bytes.empty() && master_ >= 0) {
    const ssize_t written = write(master_, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return;
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
}

int ProgramInTerminal::WaitForExit(Milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  // Draining comes first because a child blocked on a full terminal could not exit.
  while (ReadSome(deadline)) {
  }
  while (Running() && Clock::now() < deadline) {
    if (Reap(false)) break;
    // With no descriptors, poll is a 5 ms sleep between checks.
    poll(nullptr, 0, 5);
  }
  if (Running()) {
    kill(pid_, SIGKILL);
    Reap(true);
    return -1;
  }
  return WIFEXITED(waitStatus_) ? WEXITSTATUS(waitStatus_) : -1;
}

// One read, waiting at most until the deadline. False at the deadline or when
// the terminal has closed (EIO once the program's side is gone).
bool ProgramInTerminal::ReadSome(Clock::time_point deadline) {
  if (master_ < 0) return false;
  for (;;) {
    const auto left =
        std::chrono::duration_cast<std::chrono::microseconds>(deadline - Clock::now());
    if (left.count() <= 0) return false;
    pollfd fd{master_, POLLIN, 0};
    // Rounds up to whole milliseconds: 1500 us gives 2, and 1 us gives 1, not a busy loop of zero
    // waits.
    const int ready = poll(&fd, 1, static_cast<int>((left.count() + 999) / 1000));
    if (ready < 0 && errno == EINTR) continue;
    if (ready < 0) return false;
    if (ready == 0) continue;  // the loop checks the deadline
    char buffer[8192];
    const ssize_t got = read(master_, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    // Stamped before the model parses the bytes, keeping that cost out of the timings.
    lastArrival_ = Clock::now();
    const std::string_view bytes(buffer, static_cast<std::size_t>(got));
    output_.append(bytes);
    screen_.Feed(bytes);
    return true;
  }
}

bool ProgramInTerminal::Reap(bool block) {
  for (;;) {
    const pid_t done = wait4(pid_, &waitStatus_, block ? 0 : WNOHANG, &usage_);
    if (done < 0 && errno == EINTR) continue;
    // An error also counts as reaped, which stops later kills; a 0 from WNOHANG means the child
    // still runs.
    if (done == pid_ || done < 0) reaped_ = true;
    return reaped_;
  }
}

}  // namespace bench
