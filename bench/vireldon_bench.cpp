// The paint and echo benchmark. Runs the program in an 80x25 pseudo-terminal
// of its own, reads every byte it writes, and prints what a user's terminal
// receives and what the program costs, beside two yardsticks measured in the
// same run: a trivial C++ program's start-up, and the peak memory of a minimal
// C++ program that paints the same main menu with plain ANSI.
//
//   vireldon_bench [path/to/vireldon]
//
// Exits 0 whatever the figures are; 1 only when the program could not be run.
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
using Milliseconds = std::chrono::milliseconds;
using namespace std::chrono_literals;

constexpr std::string_view kMenuPainted = "Exit to DOS ]";  // the last text of the first paint
constexpr std::string_view kF10 = "\x1b[21~";
constexpr Milliseconds kQuiet = 200ms;     // output this long silent: the update is complete
constexpr Milliseconds kStepTimeout = 5s;  // longest wait for any one step
constexpr Milliseconds kIdleWait = 3s;
constexpr int kTimingRuns = 20;
constexpr int kWarmUpRuns = 2;

double MillisecondsBetween(Clock::time_point from, Clock::time_point to) {
  return std::chrono::duration<double, std::milli>(to - from).count();
}

// A program running with an 80x25 pseudo-terminal as its controlling terminal.
// The child is killed and reaped on every path out.
class ProgramInTerminal {
 public:
  explicit ProgramInTerminal(const std::string& path) {
    std::vector<std::string> environment;
    for (char** entry = environ; *entry != nullptr; ++entry) {
      const std::string_view text = *entry;
      if (text.starts_with("TERM=") || text.starts_with("LANG=") || text.starts_with("LC_")) {
        continue;
      }
      environment.emplace_back(text);
    }
    environment.emplace_back("TERM=xterm-256color");
    environment.emplace_back("LANG=C.UTF-8");
    environment.emplace_back("LC_ALL=C.UTF-8");
    std::vector<char*> variables;
    for (std::string& text : environment) variables.push_back(text.data());
    variables.push_back(nullptr);
    std::string program = path;
    char* arguments[] = {program.data(), nullptr};

    winsize size{};
    size.ws_col = 80;
    size.ws_row = 25;
    started_ = Clock::now();
    pid_ = forkpty(&master_, nullptr, nullptr, &size);
    if (pid_ == 0) {
      execve(arguments[0], arguments, variables.data());
      _exit(127);
    }
    if (pid_ < 0) master_ = -1;
  }

  ProgramInTerminal(const ProgramInTerminal&) = delete;
  ProgramInTerminal& operator=(const ProgramInTerminal&) = delete;

  ~ProgramInTerminal() {
    if (pid_ > 0 && !reaped_) {
      kill(pid_, SIGKILL);
      Reap(true);
    }
    if (master_ >= 0) close(master_);
  }

  bool Running() const { return pid_ > 0 && !reaped_; }
  pid_t Pid() const { return pid_; }
  Clock::time_point Started() const { return started_; }
  const std::string& Output() const { return output_; }

  // Reads until the output from `from` on holds the text; returns when its
  // last byte arrived, or nullopt at the timeout or the program's end.
  std::optional<Clock::time_point> ReadUntil(std::string_view text, std::size_t from,
                                             Milliseconds timeout = kStepTimeout) {
    const auto deadline = Clock::now() + timeout;
    while (output_.find(text, from) == std::string::npos) {
      if (!ReadSome(deadline)) return std::nullopt;
    }
    return lastArrival_;
  }

  // Reads until nothing has come for kQuiet; returns the bytes read.
  std::size_t ReadUntilQuiet(Milliseconds timeout = kStepTimeout) {
    const std::size_t before = output_.size();
    const auto deadline = Clock::now() + timeout;
    for (;;) {
      const auto quietUntil = std::min(Clock::now() + kQuiet, deadline);
      if (!ReadSome(quietUntil)) break;
      if (Clock::now() >= deadline) break;
    }
    return output_.size() - before;
  }

  // Reads whatever comes for the whole span (less if the program ends).
  void ReadFor(Milliseconds span) {
    const auto deadline = Clock::now() + span;
    while (ReadSome(deadline)) {
    }
  }

  void Send(std::string_view bytes) {
    while (!bytes.empty() && master_ >= 0) {
      const ssize_t written = write(master_, bytes.data(), bytes.size());
      if (written < 0 && errno == EINTR) continue;
      if (written <= 0) return;
      bytes.remove_prefix(static_cast<std::size_t>(written));
    }
  }

  // Reads what is left until the terminal closes, then reaps the program;
  // past the timeout it is killed. Returns its exit status (-1: it did not exit).
  int WaitForExit(Milliseconds timeout = kStepTimeout) {
    const auto deadline = Clock::now() + timeout;
    while (ReadSome(deadline)) {
    }
    while (Running() && Clock::now() < deadline) {
      if (Reap(false)) break;
      poll(nullptr, 0, 5);
    }
    if (Running()) {
      kill(pid_, SIGKILL);
      Reap(true);
      return -1;
    }
    return WIFEXITED(waitStatus_) ? WEXITSTATUS(waitStatus_) : -1;
  }

  const rusage& Usage() const { return usage_; }

 private:
  // One read, waiting at most until the deadline. False at the deadline or
  // when the terminal has closed (EIO once the program's side is gone).
  bool ReadSome(Clock::time_point deadline) {
    if (master_ < 0) return false;
    for (;;) {
      const auto left = std::chrono::duration_cast<Milliseconds>(deadline - Clock::now()).count();
      if (left <= 0) return false;
      pollfd fd{master_, POLLIN, 0};
      const int ready = poll(&fd, 1, static_cast<int>(left));
      if (ready < 0 && errno == EINTR) continue;
      if (ready <= 0) return false;
      char buffer[8192];
      const ssize_t got = read(master_, buffer, sizeof buffer);
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) return false;
      lastArrival_ = Clock::now();
      output_.append(buffer, static_cast<std::size_t>(got));
      return true;
    }
  }

  bool Reap(bool block) {
    for (;;) {
      const pid_t done = wait4(pid_, &waitStatus_, block ? 0 : WNOHANG, &usage_);
      if (done < 0 && errno == EINTR) continue;
      if (done == pid_ || done < 0) reaped_ = true;
      return reaped_;
    }
  }

  pid_t pid_ = -1;
  int master_ = -1;
  bool reaped_ = false;
  int waitStatus_ = 0;
  rusage usage_{};
  Clock::time_point started_;
  Clock::time_point lastArrival_;
  std::string output_;
};

// utime + stime of a running process, in clock ticks.
std::optional<long> CpuTicks(pid_t pid) {
  std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  const std::size_t end = text.rfind(')');  // the command name may hold blanks
  if (end == std::string::npos) return std::nullopt;
  std::istringstream fields(text.substr(end + 2));
  std::vector<std::string> values;
  for (std::string value; fields >> value;) values.push_back(value);
  // Fields from the third (state) on: utime is the 14th, stime the 15th.
  if (values.size() < 13) return std::nullopt;
  return std::stol(values[11]) + std::stol(values[12]);
}

// A number field of /proc/PID/status, such as VmHWM (in kB).
std::optional<long> StatusField(pid_t pid, std::string_view name) {
  std::ifstream file("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(file, line);) {
    if (line.starts_with(name) && line.size() > name.size() && line[name.size()] == ':') {
      return std::stol(line.substr(name.size() + 1));
    }
  }
  return std::nullopt;
}

std::optional<long> ContextSwitches(pid_t pid) {
  const auto voluntary = StatusField(pid, "voluntary_ctxt_switches");
  const auto involuntary = StatusField(pid, "nonvoluntary_ctxt_switches");
  if (!voluntary || !involuntary) return std::nullopt;
  return *voluntary + *involuntary;
}

double Median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const std::size_t middle = values.size() / 2;
  return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// ---------------------------------------------------------------------------
// Timing: start to first paint, each program started afresh.

// Start to the menu's last text, and the program ended with F10.
std::optional<double> TimeToMenu(const std::string& path, std::string_view ending) {
  ProgramInTerminal program(path);
  if (!program.Running()) return std::nullopt;
  const auto painted = program.ReadUntil(kMenuPainted, 0);
  program.Send(ending);
  program.WaitForExit();
  if (!painted) return std::nullopt;
  return MillisecondsBetween(program.Started(), *painted);
}

// Start to the first byte of any output.
std::optional<double> TimeToFirstByte(const std::string& path) {
  ProgramInTerminal program(path);
  if (!program.Running()) return std::nullopt;
  const auto arrived = program.ReadUntil(".", 0);
  program.WaitForExit();
  if (!arrived) return std::nullopt;
  return MillisecondsBetween(program.Started(), *arrived);
}

struct Timings {
  std::vector<double> program, trivial, painter;
};

// The three programs in turn, round after round, so that drift in the
// machine's load touches them alike.
Timings MeasureTimings(const std::string& programPath, const std::string& trivialPath,
                       const std::string& painterPath) {
  Timings timings;
  for (int run = 0; run < kWarmUpRuns + kTimingRuns; ++run) {
    const auto program = TimeToMenu(programPath, kF10);
    const auto trivial = TimeToFirstByte(trivialPath);
    const auto painter = TimeToMenu(painterPath, "x");
    if (run < kWarmUpRuns) continue;
    if (program) timings.program.push_back(*program);
    if (trivial) timings.trivial.push_back(*trivial);
    if (painter) timings.painter.push_back(*painter);
  }
  return timings;
}

// ---------------------------------------------------------------------------
// One run of the program: paint, idle, echo, redraw, memory, exit.

struct RunFigures {
  bool painted = false;
  std::size_t firstPaintBytes = 0;
  std::optional<long> idleTicks;
  std::optional<long> idleSwitches;
  std::size_t idleBytes = 0;
  std::optional<std::size_t> intakeSheetBytes;
  std::optional<std::size_t> echoBytes;
  std::optional<std::size_t> redrawAfterIntakeBytes;
  std::optional<std::size_t> redrawAfterNotesBytes;
  std::optional<long> peakKilobytes;  // VmHWM before F10
  long maxResidentKilobytes = 0;      // ru_maxrss of the reaped child
  int exitStatus = -1;
};

RunFigures MeasureOneRun(const std::string& path) {
  RunFigures figures;
  ProgramInTerminal program(path);
  if (!program.Running()) return figures;
  if (!program.ReadUntil(kMenuPainted, 0)) return figures;
  figures.painted = true;
  program.ReadUntilQuiet();
  figures.firstPaintBytes = program.Output().size();

  // Waiting for a key: no output, no CPU.
  const auto ticksBefore = CpuTicks(program.Pid());
  const auto switchesBefore = ContextSwitches(program.Pid());
  const std::size_t idleFrom = program.Output().size();
  program.ReadFor(kIdleWait);
  figures.idleBytes = program.Output().size() - idleFrom;
  const auto ticksAfter = CpuTicks(program.Pid());
  const auto switchesAfter = ContextSwitches(program.Pid());
  if (ticksBefore && ticksAfter) figures.idleTicks = *ticksAfter - *ticksBefore;
  if (switchesBefore && switchesAfter) figures.idleSwitches = *switchesAfter - *switchesBefore;

  // One typed digit at the first entry of the intake sheet.
  std::size_t from = program.Output().size();
  program.Send("1");
  const std::size_t sheet = program.ReadUntilQuiet();
  if (program.Output().find("INTAKE", from) != std::string::npos) {
    figures.intakeSheetBytes = sheet;
    program.Send("5");
    figures.echoBytes = program.ReadUntilQuiet();
    program.Send("\x7f");  // Backspace: the entry is empty again
    program.ReadUntilQuiet();
    from = program.Output().size();
    program.Send("q\r");  // q alone at an entry goes back to the main menu
    if (program.ReadUntil(kMenuPainted, from)) {
      program.ReadUntilQuiet();
      figures.redrawAfterIntakeBytes = program.Output().size() - from;
    }
  } else {
    program.ReadUntilQuiet();
  }

  // The notes: three pages turned, then the menu drawn anew.
  program.Send("8");
  program.ReadUntilQuiet();
  program.Send(" ");
  program.ReadUntilQuiet();
  program.Send(" ");
  program.ReadUntilQuiet();
  from = program.Output().size();
  program.Send(" ");
  if (program.ReadUntil(kMenuPainted, from)) {
    program.ReadUntilQuiet();
    figures.redrawAfterNotesBytes = program.Output().size() - from;
  }

  figures.peakKilobytes = StatusField(program.Pid(), "VmHWM");
  program.Send(kF10);
  figures.exitStatus = program.WaitForExit();
  figures.maxResidentKilobytes = program.Usage().ru_maxrss;
  return figures;
}

// The plain painter's bytes and memory, measured the same way.
struct PainterSession {
  bool painted = false;
  std::size_t firstPaintBytes = 0;
  std::optional<long> peakKilobytes;
  long maxResidentKilobytes = 0;
};

PainterSession MeasurePainter(const std::string& path) {
  PainterSession figures;
  ProgramInTerminal program(path);
  if (!program.Running()) return figures;
  if (program.ReadUntil(kMenuPainted, 0)) {
    figures.painted = true;
    program.ReadUntilQuiet();
    figures.firstPaintBytes = program.Output().size();
    figures.peakKilobytes = StatusField(program.Pid(), "VmHWM");
  }
  program.Send("x");
  program.WaitForExit();
  figures.maxResidentKilobytes = program.Usage().ru_maxrss;
  return figures;
}

// ---------------------------------------------------------------------------
// The table.

std::string Format(const char* format, double value) {
  char text[64];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

std::string Verdict(std::optional<bool> pass) {
  if (!pass) return "n/a";
  return *pass ? "pass" : "FAIL";
}

void PrintRow(std::string_view figure, const std::string& measured, const std::string& target,
              const std::string& result) {
  std::printf("%-44.*s %-22s %-24s %s\n", static_cast<int>(figure.size()), figure.data(),
              measured.c_str(), target.c_str(), result.c_str());
}

std::string OrNa(const std::optional<std::size_t>& value) {
  return value ? std::to_string(*value) : "n/a";
}

}  // namespace

int main(int argc, char** argv) {
  const std::string programPath = argc > 1 ? argv[1] : VIRELDON_BINARY;
  const std::string trivialPath = TRIVIAL_PROGRAM;
  const std::string painterPath = PLAIN_PAINTER_PROGRAM;
  if (access(programPath.c_str(), X_OK) != 0) {
    std::fprintf(stderr, "vireldon_bench: cannot run %s\n", programPath.c_str());
    return 1;
  }

  const RunFigures figures = MeasureOneRun(programPath);
  if (!figures.painted) {
    std::fprintf(stderr, "vireldon_bench: %s did not draw its main menu\n", programPath.c_str());
    return 1;
  }
  const PainterSession painter = MeasurePainter(painterPath);
  const Timings timings = MeasureTimings(programPath, trivialPath, painterPath);

  const long ticksPerSecond = sysconf(_SC_CLK_TCK);
  const double idleSeconds = std::chrono::duration<double>(kIdleWait).count();
  const double programMs = Median(timings.program);
  const double trivialMs = Median(timings.trivial);
  const double painterMs = Median(timings.painter);
  const bool haveTimes = !timings.program.empty() && !timings.trivial.empty();

  std::printf(
      "vireldon_bench: %s in an 80x25 pseudo-terminal, TERM=xterm-256color, LANG=C.UTF-8\n\n",
      programPath.c_str());
  PrintRow("figure", "measured", "target", "result");
  PrintRow("first paint of the main menu (bytes)", std::to_string(figures.firstPaintBytes),
           "<= 2000", Verdict(figures.firstPaintBytes <= 2000));
  PrintRow("start to first paint, median (ms)", haveTimes ? Format("%.2f", programMs) : "n/a",
           haveTimes ? "<= 1.3 x trivial = " + Format("%.2f", 1.3 * trivialMs) : "n/a",
           haveTimes ? Verdict(programMs <= 1.3 * trivialMs) : Verdict(std::nullopt));
  PrintRow("echo of one typed digit (bytes)", OrNa(figures.echoBytes), "<= 4",
           figures.echoBytes ? Verdict(*figures.echoBytes <= 4) : Verdict(std::nullopt));
  PrintRow("redraw after the notes return (bytes)", OrNa(figures.redrawAfterNotesBytes),
           "(first paint: " + std::to_string(figures.firstPaintBytes) + ")", "-");
  if (figures.idleTicks) {
    const double percent = 100.0 * static_cast<double>(*figures.idleTicks) /
                           (idleSeconds * static_cast<double>(ticksPerSecond));
    PrintRow("idle CPU waiting 3 s for a key (ticks, %)",
             std::to_string(*figures.idleTicks) + " (" + Format("%.2f", percent) + " %)", "0",
             Verdict(*figures.idleTicks == 0));
  } else {
    PrintRow("idle CPU waiting 3 s for a key (ticks, %)", "n/a", "0", "n/a");
  }
  const std::optional<long> painterPeak = painter.peakKilobytes;
  PrintRow("peak memory, VmHWM before F10 (kB)",
           figures.peakKilobytes ? std::to_string(*figures.peakKilobytes) : "n/a",
           painterPeak ? "<= painter's " + std::to_string(*painterPeak) : "n/a",
           figures.peakKilobytes && painterPeak ? Verdict(*figures.peakKilobytes <= *painterPeak)
                                                : Verdict(std::nullopt));

  std::printf("\nbeside them\n");
  std::printf("  trivial program, start to first byte: median %.2f ms (%zu runs)\n", trivialMs,
              timings.trivial.size());
  std::printf("  program, start to first paint: median %.2f ms, ratio to trivial %.2f (%zu runs)\n",
              programMs, trivialMs > 0 ? programMs / trivialMs : 0.0, timings.program.size());
  std::printf("  plain painter, start to first paint: median %.2f ms (%zu runs)\n", painterMs,
              timings.painter.size());
  std::printf("  plain painter, first paint (bytes): %zu\n", painter.firstPaintBytes);
  std::printf("  plain painter, peak memory: VmHWM %s kB, ru_maxrss %ld kB\n",
              painterPeak ? std::to_string(*painterPeak).c_str() : "n/a",
              painter.maxResidentKilobytes);
  std::printf("  program, peak memory: ru_maxrss %ld kB\n", figures.maxResidentKilobytes);
  std::printf("  program, intake sheet drawn on key 1 (bytes): %s\n",
              OrNa(figures.intakeSheetBytes).c_str());
  std::printf("  program, redraw after the intake module returns (bytes): %s\n",
              OrNa(figures.redrawAfterIntakeBytes).c_str());
  std::printf("  program, while idle: %zu bytes written, %s context switches\n", figures.idleBytes,
              figures.idleSwitches ? std::to_string(*figures.idleSwitches).c_str() : "n/a");
  std::printf("  program, exit status after F10: %d\n", figures.exitStatus);
  return 0;
}
