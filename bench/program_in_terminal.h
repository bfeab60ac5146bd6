// A program running with an 80x25 pseudo-terminal of the benchmark's own as
// its controlling terminal, in a UTF-8 locale with TERM=xterm-256color. Every
// byte it writes is kept and fed to a TerminalScreen. The child is killed and
// reaped on every path out.
#pragma once

#include <sys/resource.h>
#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "bench/screen.h"

namespace bench {

using Clock = std::chrono::steady_clock;
using Milliseconds = std::chrono::milliseconds;

inline constexpr Milliseconds kStepTimeout{5000};  // the longest wait for any one step

class ProgramInTerminal {
 public:
  explicit ProgramInTerminal(const std::string& path);
  ProgramInTerminal(const ProgramInTerminal&) = delete;
  ProgramInTerminal& operator=(const ProgramInTerminal&) = delete;
  ~ProgramInTerminal();

  bool Running() const { return pid_ > 0 && !reaped_; }
  pid_t Pid() const { return pid_; }
  Clock::time_point Started() const { return started_; }
  const std::string& Output() const { return output_; }
  const TerminalScreen& Screen() const { return screen_; }

  // Reads until `done` holds; returns when the last byte arrived, or nothing
  // at the timeout or the program's end.
  std::optional<Clock::time_point> ReadUntil(const std::function<bool()>& done,
                                             Milliseconds timeout = kStepTimeout);
  // Reads until the output from `from` on holds the text.
  std::optional<Clock::time_point> ReadUntilOutput(std::string_view text, std::size_t from,
                                                   Milliseconds timeout = kStepTimeout);
  // Reads until nothing has come for `quiet`; returns the bytes read.
  std::size_t ReadUntilQuiet(Milliseconds quiet, Milliseconds timeout = kStepTimeout);
  // Reads whatever comes for the whole span (less if the program ends).
  void ReadFor(Milliseconds span);

  void Send(std::string_view bytes);

  // Reads what is left until the terminal closes, then reaps the program;
  // past the timeout it is killed. Returns its exit status (-1: it did not exit).
  int WaitForExit(Milliseconds timeout = kStepTimeout);
  const rusage& Usage() const { return usage_; }

 private:
  bool ReadSome(Clock::time_point deadline);
  bool Reap(bool block);

  pid_t pid_ = -1;
  int master_ = -1;
  bool reaped_ = false;
  int waitStatus_ = 0;
  rusage usage_{};
  Clock::time_point started_;
  Clock::time_point lastArrival_;
  std::string output_;
  TerminalScreen screen_;
};

}  // namespace bench
