// The real program in a pseudo-terminal of the test's own: what it sends, how
// it leaves, and what it leaves behind.
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "expected_screen.h"
#include "tests/terminal_model.h"

namespace {

constexpr std::string_view kF10 = "\x1b[21~";
constexpr std::string_view kSizeNotice = "at least 80 x 25";
constexpr std::string_view kGrowRequest = "\x1b[8;25;80t";
constexpr std::string_view kShrinkBackRequest = "\x1b[8;24;80t";
// The intake sheet goes out in one write with its first entry waiting; its
// title is sent as it stands (a label's padding may be an erase in between).
constexpr std::string_view kTallyFirstEntry = "  INTAKE  ";

std::int64_t NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// The settings that matter of a terminal, comparable.
struct Settings {
  tcflag_t input, output, control, local;
  std::vector<cc_t> characters;
  friend bool operator==(const Settings&, const Settings&) = default;
};

Settings SettingsOf(int fd) {
  termios t{};
  EXPECT_EQ(tcgetattr(fd, &t), 0);
  return Settings{t.c_iflag, t.c_oflag, t.c_cflag, t.c_lflag,
                  std::vector<cc_t>(t.c_cc, t.c_cc + NCCS)};
}

// What the terminal shows, followed from the program's bytes. A resize keeps
// the cells that still fit and leaves the new ones blank, so a screen that the
// program does not paint again in full after a resize shows as wrong.
using ScreenModel = terminal_model::TerminalScreen;

// Whose controlling terminal the pseudo-terminal is.
enum class Controlling {
  kProgram,         // the program's, as a shell gives it
  kNobody,          // nobody's: the program started by setsid, the pty its input and output
  kAnotherSession,  // a stand-in shell's, in a session of its own; the program is setsid's
};

struct Options {
  const char* locale = "C.UTF-8";
  // The TERM the program gets; nothing leaves TERM unset.
  const char* term = "xterm-256color";
  bool hangUpIgnored = false;
  // Run as a job of a small stand-in shell, the way a shell runs it: the
  // program is then in a process group of its own that can be stopped.
  bool asJob = false;
  // An interactive shell runs in the terminal in place of the program, which
  // the test starts by typing its command (FindTheProgram then tells it).
  bool underAShell = false;
  // Standard input from /dev/null, the terminal still the controlling one
  // and standard output and error.
  bool inputNotATerminal = false;
  Controlling controlling = Controlling::kProgram;
  int columns = 80;
  int rows = 25;
};

// The program running in a pseudo-terminal (80x25 unless told otherwise) as its
// controlling terminal.
class ProgramInTerminal {
 public:
  explicit ProgramInTerminal(Options options = {}) : screen_(options.columns, options.rows) {
    winsize size{};
    size.ws_col = static_cast<unsigned short>(options.columns);
    size.ws_row = static_cast<unsigned short>(options.rows);
    if (openpty(&master_, &slave_, nullptr, nullptr, &size) != 0) {
      ADD_FAILURE() << "openpty failed";
      return;
    }
    fcntl(master_, F_SETFD, FD_CLOEXEC);
    fcntl(slave_, F_SETFD, FD_CLOEXEC);
    before_ = SettingsOf(slave_);
    tcgetattr(slave_, &found_);
    const std::string localeSetting = std::string("LC_ALL=") + options.locale;
    const std::string termSetting = std::string("TERM=") + (options.term ? options.term : "");
    char* const argv[] = {const_cast<char*>(VIRELDON_BINARY), nullptr};
    std::vector<char*> environment = {const_cast<char*>(localeSetting.c_str())};
    if (options.term) environment.push_back(const_cast<char*>(termSetting.c_str()));
    char* const shellArgv[] = {const_cast<char*>("bash"), const_cast<char*>("--norc"),
                               const_cast<char*>("--noprofile"), const_cast<char*>("-i"), nullptr};
    if (options.underAShell) {
      for (const char* setting : {"PS1=$ ", "HISTFILE=/dev/null", "PATH=/usr/bin:/bin"}) {
        environment.push_back(const_cast<char*>(setting));
      }
    }
    environment.push_back(nullptr);
    char* const* const envp = environment.data();
    const bool standIn = options.asJob || options.controlling == Controlling::kAnotherSession;
    int jobPid[2] = {-1, -1};
    if (standIn && pipe2(jobPid, O_CLOEXEC) != 0) ADD_FAILURE() << "pipe2 failed";
    pid_ = fork();
    if (pid_ == 0) {
      const rlimit noCore{0, 0};  // the crash signals below must leave no core files
      setrlimit(RLIMIT_CORE, &noCore);
      setsid();
      if (options.controlling != Controlling::kNobody) ioctl(slave_, TIOCSCTTY, 0);
      dup2(slave_, 0);
      dup2(slave_, 1);
      dup2(slave_, 2);
      if (options.inputNotATerminal) {
        const int nothing = open("/dev/null", O_RDONLY);
        dup2(nothing, 0);
      }
      if (options.hangUpIgnored) signal(SIGHUP, SIG_IGN);
      if (standIn) {
        RunUnderStandInShell(argv, envp, jobPid[1],
                             options.asJob ? StandIn::kJob : StandIn::kSessionOfItsOwn);
      }
      if (options.underAShell) execve("/bin/bash", shellArgv, envp);
      execve(VIRELDON_BINARY, argv, envp);
      _exit(127);
    }
    program_ = pid_;
    if (standIn) {
      close(jobPid[1]);
      pollfd ready{jobPid[0], POLLIN, 0};
      if (poll(&ready, 1, 5000) <= 0 ||
          read(jobPid[0], &program_, sizeof program_) != sizeof program_) {
        ADD_FAILURE() << "the stand-in shell did not start the program";
      }
      close(jobPid[0]);
    }
  }

  ~ProgramInTerminal() {
    if (pid_ > 0 && !ended_) {
      if (program_ != pid_) kill(program_, SIGKILL);
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    CloseMaster();
    if (slave_ >= 0) close(slave_);
  }

  // Reads until `text` has arrived since `from` in the output, or time is up.
  bool ReadUntil(std::string_view text, std::size_t from = 0, int timeoutMs = 5000) {
    const std::int64_t end = NowMs() + timeoutMs;
    while (output_.find(text, from) == std::string::npos) {
      if (!ReadSome(static_cast<int>(end - NowMs()))) return false;
    }
    return true;
  }

  // Reads until nothing more has come for `quietMs`.
  void ReadUntilQuiet(int quietMs = 200, int timeoutMs = 5000) {
    const std::int64_t end = NowMs() + timeoutMs;
    while (NowMs() < end && ReadSome(quietMs)) {
    }
  }

  void Send(std::string_view bytes) {
    ASSERT_EQ(write(master_, bytes.data(), bytes.size()), ssize_t(bytes.size()));
  }

  // Writes on the terminal as another program would, through its own side.
  void WriteOnTheTerminal(std::string_view text) {
    ASSERT_EQ(write(slave_, text.data(), text.size()), ssize_t(text.size()));
  }

  // Puts the settings found at the start back in force, as a shell does when
  // a job it runs stops.
  void PutTheFoundSettingsBack() { EXPECT_EQ(tcsetattr(slave_, TCSANOW, &found_), 0); }

  // Without reading the program's output: waits until the program sleeps for
  // several looks in a row, and tells whether bytes sent to it are still
  // unread, which means that it is waiting to write, not for a key.
  bool InputLeftUnread(int timeoutMs = 5000) {
    const std::int64_t end = NowMs() + timeoutMs;
    int asleep = 0;
    while (NowMs() < end) {
      asleep = StateOf(program_) == 'S' ? asleep + 1 : 0;
      if (asleep >= 5) {
        int unread = 0;
        return ioctl(slave_, FIONREAD, &unread) == 0 && unread > 0;
      }
      poll(nullptr, 0, 20);
    }
    return false;
  }

  // Fills the terminal's output, as a terminal that has stopped reading lets
  // it fill, through a description of the test's own that never blocks. The
  // kernel moves what was written on to the reading side for a while after,
  // which makes room again: it is full once no room has come for 200 ms.
  void FillTheTerminal() {
    const int fd = open(ptsname(master_), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    const std::string filler(4096, '.');
    for (pollfd room{fd, POLLOUT, 0}; poll(&room, 1, 200) > 0;) {
      while (write(fd, filler.data(), filler.size()) > 0) {
      }
      while (write(fd, filler.data(), 1) > 0) {
      }
    }
    close(fd);
  }

  // Without reading its output: waits until the program has read every byte
  // sent and sleeps for several looks in a row.
  bool AsleepWithInputRead(int timeoutMs = 5000) {
    const std::int64_t end = NowMs() + timeoutMs;
    for (int asleep = 0; NowMs() < end; poll(nullptr, 0, 20)) {
      asleep = StateOf(program_) == 'S' && UnreadInput() == 0 ? asleep + 1 : 0;
      if (asleep >= 5) return true;
    }
    return false;
  }

  // Waits until bytes sent are in the terminal, unread, for a short while.
  bool InputArrivesUnread(int timeoutMs = 200) {
    const std::int64_t end = NowMs() + timeoutMs;
    for (; NowMs() < end; poll(nullptr, 0, 1)) {
      if (UnreadInput() > 0) return true;
    }
    return false;
  }

  // Under the shell: the program started from the shell's command line, found
  // among the shell's descendants; it becomes the one Pid() names.
  bool FindTheProgram(int timeoutMs = 5000) {
    const std::int64_t end = NowMs() + timeoutMs;
    for (; NowMs() < end; poll(nullptr, 0, 10)) {
      ReadSome(0);
      if (const pid_t found = DescendantNamed("vireldon", pid_); found > 0) {
        program_ = found;
        return true;
      }
    }
    return false;
  }

  // The file status flags of the shell's standard input, read from /proc:
  // the shell's own file description, which whatever it starts shares.
  int ShellInputFlags() const {
    const std::string path = "/proc/" + std::to_string(pid_) + "/fdinfo/0";
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return -1;
    char text[512];
    const ssize_t count = read(fd, text, sizeof text - 1);
    close(fd);
    text[std::max<ssize_t>(count, 0)] = '\0';
    const char* flags = std::strstr(text, "flags:");
    return flags ? static_cast<int>(std::strtol(flags + 6, nullptr, 8)) : -1;
  }

  // How many bytes sent to the program are still unread in the terminal.
  int UnreadInput() const {
    int unread = -1;
    ioctl(slave_, FIONREAD, &unread);
    return unread;
  }

  // The window takes the new size, as a terminal's does: its screen first,
  // then the program hears of it.
  void Resize(int columns, int rows) {
    while (ReadSome(0)) {
    }
    winsize size{};
    size.ws_col = static_cast<unsigned short>(columns);
    size.ws_row = static_cast<unsigned short>(rows);
    screen_.Resize(columns, rows);
    ioctl(master_, TIOCSWINSZ, &size);  // the kernel sends SIGWINCH
  }

  // The wait status once the program has ended, or nothing when it is still
  // running after `timeoutMs`. Under the stand-in shell, the shell's status.
  // Without reading meanwhile (`readMeanwhile` false), a terminal that has
  // stopped reading stays so until the program has ended.
  std::optional<int> WaitForStatus(int timeoutMs, bool readMeanwhile = true) {
    const std::int64_t end = NowMs() + timeoutMs;
    for (;;) {
      int status = 0;
      rusage usage{};
      if (wait4(pid_, &status, WNOHANG, &usage) == pid_) {
        ended_ = true;
        cpuMsAtEnd_ = MsOf(usage.ru_utime) + MsOf(usage.ru_stime);
        if (master_ >= 0) ReadUntilQuiet(50, 1000);
        return status;
      }
      if (NowMs() >= end) return std::nullopt;
      if (master_ < 0 || !readMeanwhile || !ReadSome(10)) poll(nullptr, 0, 10);
    }
  }

  // Waits until the program sleeps, waiting for a key, for several looks in a
  // row: under the notice its screen says nothing of where it has got to.
  bool WaitUntilWaiting(int timeoutMs = 5000) {
    const std::int64_t end = NowMs() + timeoutMs;
    int asleep = 0;
    while (NowMs() < end) {
      ReadSome(0);
      asleep = StateOf(program_) == 'S' ? asleep + 1 : 0;
      if (asleep >= 5) return true;
      poll(nullptr, 0, 20);
    }
    return false;
  }

  void CloseMaster() {
    if (master_ >= 0) close(master_);
    master_ = -1;
  }

  // The program itself (under the stand-in shell, not the shell).
  pid_t Pid() const { return program_; }
  // The first process started, which leads the session (under the stand-in
  // shell, the shell).
  pid_t SessionLeader() const { return pid_; }
  // The session whose controlling terminal the pty is, or -1 when none's.
  pid_t SessionOfTheTerminal() const { return tcgetsid(master_); }
  // The file status flags of the pty's side that the program was given.
  int GivenFlags() const { return fcntl(slave_, F_GETFL); }

  // Whether the program is stopped, waited for up to `timeoutMs`.
  bool Stopped(int timeoutMs) {
    const std::int64_t end = NowMs() + timeoutMs;
    do {
      ReadSome(10);
      if (StateOf(program_) == 'T') return true;
    } while (NowMs() < end);
    return false;
  }
  const std::string& Output() const { return output_; }
  // The bells rung since `from` in the output.
  long BellsSince(std::size_t from) const {
    return std::count(output_.begin() + static_cast<long>(std::min(from, output_.size())),
                      output_.end(), '\a');
  }
  const ScreenModel& Screen() const { return screen_; }
  Settings SettingsBefore() const { return before_; }
  Settings SettingsNow() const { return SettingsOf(slave_); }

  // Processor time the program has used, in milliseconds: while it runs, and
  // in all once it has ended.
  long CpuMs() const {
    const std::string stat = StatOf(program_);
    const std::size_t name = stat.rfind(')');
    if (name == std::string::npos) return -1;
    // After the name: state, then fields 4 to 13, then user and system time.
    std::size_t at = name + 2;
    for (int field = 3; field < 14 && at != std::string::npos; ++field) at = stat.find(' ', at) + 1;
    long user = 0;
    long system = 0;
    if (std::sscanf(stat.c_str() + at, "%ld %ld", &user, &system) != 2) return -1;
    return (user + system) * 1000 / sysconf(_SC_CLK_TCK);
  }
  long CpuMsAtEnd() const { return cpuMsAtEnd_; }

 private:
  static long MsOf(const timeval& time) { return time.tv_sec * 1000 + time.tv_usec / 1000; }

  bool ReadSome(int timeoutMs) {
    pollfd ready{master_, POLLIN, 0};
    if (timeoutMs < 0 || poll(&ready, 1, timeoutMs) <= 0) return false;
    char bytes[4096];
    const ssize_t count = read(master_, bytes, sizeof bytes);
    if (count <= 0) return false;
    output_.append(bytes, static_cast<std::size_t>(count));
    screen_.Feed(std::string_view(bytes, static_cast<std::size_t>(count)));
    return true;
  }

  // How the stand-in shell starts the program: as a job, in a process group
  // of its own in the foreground, or by setsid, in a session of its own.
  enum class StandIn { kJob, kSessionOfItsOwn };

  // The stand-in shell: starts the program, tells the test its process id,
  // and ends with its status. Only async-signal-safe calls, as this runs in a
  // forked copy of the tests.
  [[noreturn]] static void RunUnderStandInShell(char* const argv[], char* const envp[], int tellPid,
                                                StandIn how) {
    const pid_t job = fork();
    if (job == 0) {
      if (how == StandIn::kSessionOfItsOwn) {
        setsid();
      } else {
        setpgid(0, 0);
        signal(SIGTTOU, SIG_IGN);  // taking the foreground from the background
        tcsetpgrp(0, getpid());
        signal(SIGTTOU, SIG_DFL);
      }
      execve(VIRELDON_BINARY, argv, envp);
      _exit(127);
    }
    if (how == StandIn::kJob) setpgid(job, job);
    if (write(tellPid, &job, sizeof job) != sizeof job) _exit(126);
    int status = 0;
    while (waitpid(job, &status, 0) != job) {
    }
    _exit(WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
  }

  static std::string StatOf(pid_t pid) {
    const std::string path = "/proc/" + std::to_string(pid) + "/stat";
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return {};
    char text[1024];
    const ssize_t count = read(fd, text, sizeof text - 1);
    close(fd);
    return std::string(text, count > 0 ? static_cast<std::size_t>(count) : 0);
  }

  // A process named `name` that descends from `ancestor`, or -1.
  static pid_t DescendantNamed(const char* name, pid_t ancestor) {
    DIR* processes = opendir("/proc");
    if (processes == nullptr) return -1;
    std::vector<std::pair<pid_t, pid_t>> parents;  // (pid, parent)
    std::vector<pid_t> named;
    while (const dirent* entry = readdir(processes)) {
      const pid_t pid = static_cast<pid_t>(std::atoi(entry->d_name));
      if (pid <= 0) continue;
      const std::string stat = StatOf(pid);
      const std::size_t open = stat.find('(');
      const std::size_t close = stat.rfind(')');
      if (open == std::string::npos || close == std::string::npos || close + 4 > stat.size()) {
        continue;
      }
      parents.emplace_back(pid, static_cast<pid_t>(std::atoi(stat.c_str() + close + 4)));
      if (stat.compare(open + 1, close - open - 1, name) == 0) named.push_back(pid);
    }
    closedir(processes);
    for (const pid_t candidate : named) {
      for (pid_t at = candidate, steps = 0; at > 1 && steps < 64; ++steps) {
        const auto parent = std::find_if(parents.begin(), parents.end(),
                                         [at](const auto& entry) { return entry.first == at; });
        if (parent == parents.end()) break;
        at = parent->second;
        if (at == ancestor) return candidate;
      }
    }
    return -1;
  }

  static char StateOf(pid_t pid) {
    const std::string stat = StatOf(pid);
    const std::size_t name = stat.rfind(')');  // the state follows the command name
    return name != std::string::npos && name + 2 < stat.size() ? stat[name + 2] : '?';
  }

  int master_ = -1;
  int slave_ = -1;
  pid_t pid_ = -1;
  pid_t program_ = -1;
  bool ended_ = false;
  long cpuMsAtEnd_ = -1;
  Settings before_;
  termios found_{};
  std::string output_;
  ScreenModel screen_;
};

// The first paint: from the screen clear until the program falls quiet.
std::string FirstPaint(ProgramInTerminal& program) {
  EXPECT_TRUE(program.ReadUntil("\x1b[2J"));
  program.ReadUntilQuiet();
  const std::string& output = program.Output();
  return output.substr(std::min(output.find("\x1b[2J"), output.size()));
}

void ExpectExitStatus(std::optional<int> status, int expected) {
  ASSERT_TRUE(status.has_value()) << "the program did not end";
  ASSERT_TRUE(WIFEXITED(*status)) << "wait status " << *status;
  EXPECT_EQ(WEXITSTATUS(*status), expected);
}

void ExpectLeftCleanly(const ProgramInTerminal& program) {
  const std::string& output = program.Output();
  ASSERT_TRUE(output.ends_with("\x1b[?1049l")) << "the alternate screen was not left last";
  const std::string tail = output.substr(output.size() - std::min<std::size_t>(output.size(), 40));
  EXPECT_NE(tail.find("\x1b[?7h"), std::string::npos);
  EXPECT_NE(tail.find("\x1b[?25h"), std::string::npos);
  EXPECT_NE(tail.find("\x1b[0m"), std::string::npos);
  EXPECT_EQ(program.SettingsNow(), program.SettingsBefore());
}

TEST(Terminal, PaintsTakesControlKeysAsKeysAndLeavesCleanlyOnF10) {
  ProgramInTerminal program;
  const std::string paint = FirstPaint(program);
  EXPECT_TRUE(program.Output().starts_with("\x1b[?1049h"));
  EXPECT_NE(program.Output().find("\x1b[?7l"), std::string::npos);
  EXPECT_NE(paint.find("\xE2\x95\x94"), std::string::npos);  // a double frame corner, in UTF-8
  EXPECT_LT(paint.size(), 2000u);

  const Settings raw = program.SettingsNow();
  EXPECT_EQ(raw.local & (ICANON | ECHO | ISIG | IEXTEN), 0u);
  EXPECT_EQ(raw.input & (IXON | ICRNL), 0u);
  EXPECT_EQ(raw.output & OPOST, 0u);

  // Ctrl-C, Ctrl-Z, Ctrl-\, Ctrl-S and Ctrl-Q reach the menu as keys, each
  // refused with a bell; none stops or freezes the program.
  const std::size_t mark = program.Output().size();
  program.Send("\x03\x1a\x1c\x13\x11");
  program.ReadUntilQuiet();
  EXPECT_EQ(std::count(program.Output().begin() + mark, program.Output().end(), '\a'), 5);
  ASSERT_EQ(program.WaitForStatus(0), std::nullopt);

  // Shift-, Ctrl- and Alt-F10 (also as rxvt sends them), F13 and F20, Help and
  // Do, and the keypad's middle key in its three forms are extended keys that
  // ring, one bell each; none ends the program. So does a lone Escape.
  const std::size_t extendedMark = program.Output().size();
  program.Send(
      "\x1b[21;2~\x1b[21;5~\x1b[21;3~\x1b[21^\x1b\x1b[21~\x1b[25~\x1b[34~\x1b[28~\x1b[29~"
      "\x1b[E\x1b[G\x1bOE\x1b");
  program.ReadUntilQuiet();
  EXPECT_EQ(program.BellsSince(extendedMark), 13);
  ASSERT_EQ(program.WaitForStatus(0), std::nullopt);

  program.Send(kF10);
  ExpectExitStatus(program.WaitForStatus(3000), 0);
  ExpectLeftCleanly(program);
}

TEST(Terminal, PaintsInAsciiOutsideAUtf8Locale) {
  ProgramInTerminal program({.locale = "C"});
  const std::string paint = FirstPaint(program);
  EXPECT_NE(paint.find("+===="), std::string::npos);
  for (const char byte : paint) ASSERT_LT(static_cast<unsigned char>(byte), 0x80);
  program.Send(kF10);
  ExpectExitStatus(program.WaitForStatus(3000), 0);
}

TEST(Terminal, ASignalToEndRestoresTheTerminalAndEndsTheProgramWithIt) {
  for (const int signal : {SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGSEGV, SIGABRT}) {
    ProgramInTerminal program;
    FirstPaint(program);
    kill(program.Pid(), signal);
    const auto status = program.WaitForStatus(3000);
    ASSERT_TRUE(status.has_value()) << "signal " << signal;
    ASSERT_TRUE(WIFSIGNALED(*status)) << "signal " << signal;
    EXPECT_EQ(WTERMSIG(*status), signal);
    ExpectLeftCleanly(program);
  }
}

// Where a test leaves the program waiting: for the main menu's key, or in the
// line input of the intake-and-output tally's first entry with 12 typed.
enum class Waiting { ForAKey, InALineInput };

const char* NameOf(Waiting waiting) {
  return waiting == Waiting::ForAKey ? "waiting for a key" : "in a line input";
}

void GoTo(ProgramInTerminal& program, Waiting waiting) {
  FirstPaint(program);
  if (waiting == Waiting::InALineInput) {
    const std::size_t mark = program.Output().size();
    program.Send("1");
    ASSERT_TRUE(program.ReadUntil(kTallyFirstEntry, mark));
    program.Send("12");
    program.ReadUntilQuiet();
  }
}

// After a continue, once the program has drawn: the screen it had before the
// stop and its own settings; waiting for a key, F10 still ends it.
void ExpectTakenBackAsItWas(ProgramInTerminal& program, const ScreenModel& before,
                            const Settings& raw, Waiting waiting) {
  program.ReadUntilQuiet();
  EXPECT_TRUE(program.Screen().LooksLike(before)) << program.Screen().Dump();
  EXPECT_EQ(program.SettingsNow(), raw);
  if (waiting == Waiting::ForAKey) {
    program.Send(kF10);
    ExpectExitStatus(program.WaitForStatus(3000), 0);
  }
}

// SIGTSTP, and SIGTTIN and SIGTTOU sent by kill: each gives the terminal back
// before the program stops, and the program takes it again and repaints its
// whole screen when it continues.
TEST(Terminal, StopAndContinueGiveTheTerminalBackAndTakeItAgain) {
  for (const int stop : {SIGTSTP, SIGTTIN, SIGTTOU}) {
    for (const Waiting waiting : {Waiting::ForAKey, Waiting::InALineInput}) {
      SCOPED_TRACE(std::string(NameOf(waiting)) + ", signal " + std::to_string(stop));
      ProgramInTerminal program({.asJob = true});
      GoTo(program, waiting);
      const ScreenModel before = program.Screen();
      const Settings raw = program.SettingsNow();
      kill(program.Pid(), stop);
      ASSERT_TRUE(program.Stopped(3000));
      ExpectLeftCleanly(program);

      const std::size_t mark = program.Output().size();
      kill(program.Pid(), SIGCONT);
      EXPECT_TRUE(program.ReadUntil("\x1b[?1049h", mark));
      ExpectTakenBackAsItWas(program, before, raw, waiting);
    }
  }
}

// Every signal whose default would end the program, sent while it waits for a
// key and inside a line input: the terminal is put back first, and the
// program ends by that signal. SIGPIPE can only mean that the terminal went
// away, so it ends the program as a dead terminal does, with status 1. 32 and
// 33 are the real-time signals that the C library keeps for itself, below
// SIGRTMIN, and refuses to handle.
TEST(Terminal, EverySignalThatWouldEndTheProgramPutsTheTerminalBackFirst) {
  const int signals[] = {
      SIGPIPE, SIGUSR1, SIGUSR2, SIGALRM,   SIGVTALRM, SIGPROF,      SIGXCPU, SIGXFSZ,
      SIGTRAP, SIGSYS,  SIGIO,   SIGSTKFLT, SIGPWR,    SIGRTMIN + 3, 32,      33,
  };
  for (const Waiting waiting : {Waiting::ForAKey, Waiting::InALineInput}) {
    for (const int signal : signals) {
      SCOPED_TRACE(std::string(NameOf(waiting)) + ", signal " + std::to_string(signal));
      ProgramInTerminal program;
      GoTo(program, waiting);
      kill(program.Pid(), signal);
      const auto status = program.WaitForStatus(3000);
      if (signal == SIGPIPE) {
        ExpectExitStatus(status, 1);
      } else {
        ASSERT_TRUE(status.has_value()) << "the program did not end";
        ASSERT_TRUE(WIFSIGNALED(*status)) << "wait status " << *status;
        EXPECT_EQ(WTERMSIG(*status), signal);
      }
      ExpectLeftCleanly(program);
    }
  }
}

// The terminal stops reading, so that a paint cannot be written in full, and
// the program is stopped or told to end meanwhile. Nothing of that paint, nor
// anything else, comes after the sequences that give the terminal back, and
// the key it had not read is gone with the restore, never left to the shell;
// once continued, the program takes the terminal again and shows its whole
// screen, as it was before that key.
TEST(Terminal, ASignalWhileAPaintIsBlockedLeavesNothingOfItOnTheShellsScreen) {
  for (const int signal : {SIGTSTP, SIGTERM}) {
    SCOPED_TRACE("signal " + std::to_string(signal));
    ProgramInTerminal program({.asJob = signal == SIGTSTP});
    FirstPaint(program);
    const ScreenModel menu = program.Screen();
    std::size_t mark = program.Output().size();
    program.Send("1");
    ASSERT_TRUE(program.ReadUntil(kTallyFirstEntry, mark));
    program.ReadUntilQuiet();
    const ScreenModel tally = program.Screen();
    program.Send("q\r");
    program.ReadUntilQuiet();
    ASSERT_TRUE(program.Screen().LooksLike(menu)) << program.Screen().Dump();

    // Unread, the paints of the tally's sheet and the main menu fill the
    // terminal until the program cannot write and leaves a key unread.
    bool onTally = false;
    bool blocked = false;
    for (int key = 0; key < 500 && !blocked; ++key) {
      program.Send(onTally ? "q\r" : "1");
      onTally = !onTally;
      blocked = program.InputLeftUnread();
    }
    ASSERT_TRUE(blocked) << "the paints never filled the terminal";
    const bool unreadOnTally = !onTally;  // where the program was when it stopped reading
    kill(program.Pid(), signal);
    if (signal == SIGTERM) {
      const auto status = program.WaitForStatus(3000);
      ASSERT_TRUE(status.has_value()) << "the program did not end";
      EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == SIGTERM) << *status;
      ExpectLeftCleanly(program);
      EXPECT_EQ(program.UnreadInput(), 0);
      continue;
    }
    ASSERT_TRUE(program.Stopped(3000));
    program.ReadUntilQuiet();
    ExpectLeftCleanly(program);
    EXPECT_EQ(program.UnreadInput(), 0);
    onTally = unreadOnTally;

    mark = program.Output().size();
    kill(program.Pid(), SIGCONT);
    ASSERT_TRUE(program.ReadUntil("\x1b[?1049h", mark));
    EXPECT_EQ(program.Output().find("\x1b[?1049h", mark), mark)
        << "written before taking the terminal";
    program.ReadUntilQuiet();
    EXPECT_TRUE(program.Screen().LooksLike(onTally ? tally : menu)) << program.Screen().Dump();
    if (onTally) program.Send("q\r");
    ASSERT_TRUE(program.WaitUntilWaiting());
    program.Send(kF10);
    ExpectExitStatus(program.WaitForStatus(3000), 0);
    ExpectLeftCleanly(program);
  }
}

// SIGSTOP cannot be caught: the program is stopped with its terminal still
// raw and on the alternate screen. Whatever is written meanwhile, and a shell
// putting its own settings back, the program's whole screen and its settings
// come back when it continues.
TEST(Terminal, AStopFromOutsideIsRepaintedWhenTheProgramContinues) {
  for (const bool settingsPutBack : {false, true}) {
    const Waiting waiting = settingsPutBack ? Waiting::InALineInput : Waiting::ForAKey;
    SCOPED_TRACE(std::string(NameOf(waiting)) + (settingsPutBack ? ", settings put back" : ""));
    ProgramInTerminal program;
    GoTo(program, waiting);
    const ScreenModel before = program.Screen();
    const Settings raw = program.SettingsNow();
    kill(program.Pid(), SIGSTOP);
    ASSERT_TRUE(program.Stopped(3000));
    if (settingsPutBack) program.PutTheFoundSettingsBack();
    const std::size_t mark = program.Output().size();
    program.WriteOnTheTerminal("\x1b[H\x1b[2J[1]+  Stopped   vireldon\r\n$ ");
    ASSERT_TRUE(program.ReadUntil("$ ", mark));
    ASSERT_TRUE(program.Screen().Shows("Stopped   vireldon"));

    kill(program.Pid(), SIGCONT);
    ExpectTakenBackAsItWas(program, before, raw, waiting);
    if (waiting == Waiting::ForAKey) ExpectLeftCleanly(program);
  }
}

// Closing the master side is a hang-up. The program ends at once, whether the
// hang-up signal ends it or, with that signal ignored, the dead terminal does;
// it uses no processor time waiting before, nor spins after.
TEST(Terminal, AHangUpEndsTheProgramAtOnce) {
  for (const Waiting waiting : {Waiting::ForAKey, Waiting::InALineInput}) {
    for (const bool hangUpIgnored : {false, true}) {
      SCOPED_TRACE(std::string(NameOf(waiting)) + (hangUpIgnored ? ", SIGHUP ignored" : ""));
      ProgramInTerminal program({.hangUpIgnored = hangUpIgnored});
      GoTo(program, waiting);
      const long idleFrom = program.CpuMs();
      program.ReadUntilQuiet(300, 300);
      const long hungUpAt = program.CpuMs();
      EXPECT_LE(hungUpAt - idleFrom, 10) << "processor time used while waiting";

      const std::int64_t closedAt = NowMs();
      program.CloseMaster();
      const auto status = program.WaitForStatus(1000);
      ASSERT_TRUE(status.has_value()) << "still running after the hang-up";
      EXPECT_LT(NowMs() - closedAt, 1000);
      EXPECT_LT(program.CpuMsAtEnd() - hungUpAt, 200) << "processor time used after the hang-up";
      if (hangUpIgnored) {
        ExpectExitStatus(status, 1);
      } else {
        EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == SIGHUP);
      }
    }
  }
}

// Below 80x25 the notice shows; keys typed meanwhile are refused with a bell
// each, and none is taken; once the window is big enough the whole screen
// comes back, with nothing of the notice left over.
TEST(Terminal, TooSmallAWindowShowsANoticeUntilItIsBigEnough) {
  ProgramInTerminal program;
  const std::string paint = FirstPaint(program);
  const ScreenModel menu = program.Screen();
  for (const auto& [columns, rows] : {std::pair{60, 20}, std::pair{80, 24}, std::pair{79, 25}}) {
    SCOPED_TRACE(std::to_string(columns) + "x" + std::to_string(rows));
    std::size_t mark = program.Output().size();
    program.Resize(columns, rows);
    ASSERT_TRUE(program.ReadUntil(kSizeNotice, mark));
    program.ReadUntilQuiet();
    mark = program.Output().size();
    program.Send("1");                // would start the tally
    program.Send("x\r\x1b[A\x1bOP");  // a letter, Enter, Up, F1
    program.Send("q");                // and a letter that quits an entry
    program.ReadUntilQuiet();
    EXPECT_EQ(program.BellsSince(mark), 6);

    program.Resize(80, 25);
    program.ReadUntilQuiet();
    EXPECT_TRUE(program.Screen().LooksLike(menu)) << program.Screen().Dump();
  }
  std::size_t mark = program.Output().size();
  program.Resize(100, 30);  // larger: the same screen, at the top left
  EXPECT_TRUE(program.ReadUntil(paint, mark));
  program.Send(kF10);
  ExpectExitStatus(program.WaitForStatus(3000), 0);
}

// Under the notice F10 still leaves the main menu, but inside a module it is
// refused like any other key.
TEST(Terminal, UnderTheNoticeOnlyTheMainMenusF10GetsThrough) {
  {
    ProgramInTerminal program;
    FirstPaint(program);
    const std::size_t mark = program.Output().size();
    program.Resize(60, 20);
    ASSERT_TRUE(program.ReadUntil(kSizeNotice, mark));
    program.Send(kF10);
    ExpectExitStatus(program.WaitForStatus(3000), 0);
    ExpectLeftCleanly(program);
  }
  {
    ProgramInTerminal program;
    GoTo(program, Waiting::InALineInput);
    const ScreenModel tally = program.Screen();
    std::size_t mark = program.Output().size();
    program.Resize(60, 20);
    ASSERT_TRUE(program.ReadUntil(kSizeNotice, mark));
    mark = program.Output().size();
    program.Send(kF10);
    program.Send("3\r");
    program.ReadUntilQuiet();
    EXPECT_EQ(program.BellsSince(mark), 3);
    ASSERT_EQ(program.WaitForStatus(0), std::nullopt) << "F10 ended the program inside a module";
    program.Resize(80, 25);
    program.ReadUntilQuiet();
    EXPECT_TRUE(program.Screen().LooksLike(tally)) << program.Screen().Dump();
  }
}

// A window a row short at start-up (as most terminals open) is asked to grow.
// If it does, there is no notice, and the window goes back to its first size
// when the program ends, unless the user has sized it since; if it does not,
// the notice shows after a short wait.
TEST(Terminal, AWindowTooSmallAtStartIsAskedToGrow) {
  enum class Then { F10, Terminated, ResizedByTheUser, NotGrown };
  for (const Then then : {Then::F10, Then::Terminated, Then::ResizedByTheUser, Then::NotGrown}) {
    SCOPED_TRACE(static_cast<int>(then));
    ProgramInTerminal program({.rows = 24});
    ASSERT_TRUE(program.ReadUntil(kGrowRequest));
    if (then == Then::NotGrown) {
      const std::int64_t askedAt = NowMs();
      ASSERT_TRUE(program.ReadUntil(kSizeNotice, 0, 1000));
      EXPECT_LT(NowMs() - askedAt, 1000);
      // Keys typed while the main menu is being drawn are dropped, so F10 waits
      // for the menu to wait for it.
      ASSERT_TRUE(program.WaitUntilWaiting());
      program.Send(kF10);
      ExpectExitStatus(program.WaitForStatus(3000), 0);
      EXPECT_EQ(program.Output().find(kShrinkBackRequest), std::string::npos);
      continue;
    }
    program.Resize(80, 25);  // the terminal grants it
    FirstPaint(program);
    EXPECT_EQ(program.Output().find(kSizeNotice), std::string::npos);
    std::size_t mark = program.Output().size();
    if (then == Then::ResizedByTheUser) {
      program.Resize(90, 30);
      program.ReadUntilQuiet();
      mark = program.Output().size();
    }
    if (then == Then::Terminated) {
      kill(program.Pid(), SIGTERM);
      const auto status = program.WaitForStatus(3000);
      ASSERT_TRUE(status.has_value());
      EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == SIGTERM);
    } else {
      program.Send(kF10);
      ExpectExitStatus(program.WaitForStatus(3000), 0);
    }
    ExpectLeftCleanly(program);
    const bool shrunkBack = program.Output().find(kShrinkBackRequest, mark) != std::string::npos;
    EXPECT_EQ(shrunkBack, then != Then::ResizedByTheUser);
  }
}

// At the enteral feedings' first menu, 20 refused keys and then 2 typed in
// one burst: one tone (the bell, in a terminal) and the next menu within the
// time of that tone, not after a tone for each key.
TEST(Terminal, ABurstOfRefusedKeysAtTheFeedingsMenuCostsOneTone) {
  ProgramInTerminal program;
  FirstPaint(program);
  std::size_t mark = program.Output().size();
  program.Send("7");
  ASSERT_TRUE(program.ReadUntil("Choose Category", mark));
  program.ReadUntilQuiet();
  mark = program.Output().size();
  const std::int64_t sentAt = NowMs();
  program.Send(std::string(20, '9') + "2");
  ASSERT_TRUE(program.ReadUntil("Indicate Desired Concentration", mark, 3000));
  EXPECT_LT(NowMs() - sentAt, 300);
  program.ReadUntilQuiet(300);
  EXPECT_EQ(program.BellsSince(mark), 1);
}

// An unset TERM is taken for an ANSI terminal.
TEST(Terminal, RunsWithTermUnset) {
  ProgramInTerminal program({.term = nullptr});
  const std::string paint = FirstPaint(program);
  EXPECT_NE(paint.find("\xE2\x95\x94"), std::string::npos);
  program.Send(kF10);
  ExpectExitStatus(program.WaitForStatus(3000), 0);
}

// A terminal that cannot position the cursor: one line says so, with no
// escape sequence sent, and the program fails at once, the terminal untouched.
TEST(Terminal, WhereItCannotRunSaysSoOnOneLineAndFails) {
  ProgramInTerminal program(Options{.term = "dumb"});
  ExpectExitStatus(program.WaitForStatus(3000), 1);
  const std::string& output = program.Output();
  EXPECT_TRUE(output.starts_with("vireldon: needs a terminal window")) << output;
  EXPECT_EQ(output.find('\n'), output.size() - 1) << output;
  EXPECT_EQ(output.find('\x1b'), std::string::npos) << output;
  EXPECT_EQ(program.SettingsNow(), program.SettingsBefore());
}

// Standard input redirected away from the terminal: the program still runs in
// its controlling terminal.
TEST(Terminal, InputRedirectedElsewhereStillRunsInTheTerminal) {
  ProgramInTerminal program(Options{.inputNotATerminal = true});
  const std::string paint = FirstPaint(program);
  EXPECT_NE(paint.find("\xE2\x95\x94"), std::string::npos);
  program.Send(kF10);
  ExpectExitStatus(program.WaitForStatus(3000), 0);
}

// Started by setsid with the pty on its input and output, the program leads
// a session with no controlling terminal. It makes a pty that is nobody's its
// own, and so hears of a new window size; it never takes one from another
// session, and then leaves the terminal's shared descriptor as it found it.
TEST(Terminal, StartedBySetsidItTakesATerminalThatIsNobodysButNeverAnotherSessions) {
  for (const Controlling controlling : {Controlling::kNobody, Controlling::kAnotherSession}) {
    const bool nobodys = controlling == Controlling::kNobody;
    SCOPED_TRACE(nobodys ? "nobody's terminal" : "another session's terminal");
    ProgramInTerminal program({.controlling = controlling});
    FirstPaint(program);
    const ScreenModel menu = program.Screen();
    EXPECT_EQ(program.SessionOfTheTerminal(), nobodys ? program.Pid() : program.SessionLeader());
    if (nobodys) {
      const std::size_t mark = program.Output().size();
      program.Resize(60, 20);
      ASSERT_TRUE(program.ReadUntil(kSizeNotice, mark));
      program.Resize(80, 25);
      program.ReadUntilQuiet();
      EXPECT_TRUE(program.Screen().LooksLike(menu)) << program.Screen().Dump();
    }
    program.Send(kF10);
    ExpectExitStatus(program.WaitForStatus(3000), 0);
    ExpectLeftCleanly(program);
    EXPECT_EQ(program.GivenFlags() & O_NONBLOCK, 0);
  }
}

// No terminal at all: standard input and output are not terminals and there
// is no controlling terminal.
TEST(Terminal, WithoutATerminalSaysSoOnOneLineAndFails) {
  int errors[2];
  int out[2];
  ASSERT_EQ(pipe(errors), 0);
  ASSERT_EQ(pipe(out), 0);
  char* const argv[] = {const_cast<char*>(VIRELDON_BINARY), nullptr};
  char* const envp[] = {const_cast<char*>("TERM=xterm-256color"), nullptr};
  const pid_t pid = fork();
  if (pid == 0) {
    setsid();
    const int nothing = open("/dev/null", O_RDONLY);
    dup2(nothing, 0);
    dup2(out[1], 1);
    dup2(errors[1], 2);
    execve(VIRELDON_BINARY, argv, envp);
    _exit(127);
  }
  close(errors[1]);
  close(out[1]);
  const auto readAll = [](int fd) {
    std::string text;
    char bytes[512];
    pollfd ready{fd, POLLIN, 0};
    while (poll(&ready, 1, 3000) > 0) {
      const ssize_t count = read(fd, bytes, sizeof bytes);
      if (count <= 0) break;
      text.append(bytes, static_cast<std::size_t>(count));
    }
    close(fd);
    return text;
  };
  const std::string message = readAll(errors[0]);
  const std::string written = readAll(out[0]);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
  EXPECT_EQ(written, "");
  ASSERT_GT(message.size(), 1u);
  EXPECT_EQ(message.find('\n'), message.size() - 1) << message;
}

}  // namespace

namespace {

// F10 on a terminal that has stopped reading: the program still ends within
// about a second, as a signal's restore does, with the terminal put back
// (what the terminal had not read is thrown away to make room). A SIGTERM
// that comes while it waits ends it only once the terminal is back. Under the
// size notice the last frame writes nothing, so there the wait is the
// restore's own.
TEST(Terminal, F10OnATerminalThatHasStoppedReadingStillEndsWithTheTerminalBack) {
  for (const bool underTheNotice : {false, true}) {
    for (const bool thenTerminated : {false, true}) {
      SCOPED_TRACE(std::string(underTheNotice ? "under the notice" : "on the main menu") +
                   (thenTerminated ? ", then SIGTERM" : ""));
      ProgramInTerminal program;
      FirstPaint(program);
      if (underTheNotice) {
        const std::size_t mark = program.Output().size();
        program.Resize(60, 20);
        ASSERT_TRUE(program.ReadUntil(kSizeNotice, mark));
        program.ReadUntilQuiet();
      }
      program.FillTheTerminal();
      const std::int64_t sentAt = NowMs();
      program.Send(kF10);
      if (thenTerminated) {
        ASSERT_TRUE(program.AsleepWithInputRead()) << "F10 was never read";
        kill(program.Pid(), SIGTERM);
      }
      const auto status = program.WaitForStatus(5000, false);
      ASSERT_TRUE(status.has_value()) << "the program did not end";
      if (!thenTerminated) {
        EXPECT_LT(NowMs() - sentAt, 2500);
        ExpectExitStatus(status, 0);
      } else {
        EXPECT_TRUE((WIFSIGNALED(*status) && WTERMSIG(*status) == SIGTERM) ||
                    (WIFEXITED(*status) && WEXITSTATUS(*status) == 0))
            << *status;
      }
      ExpectLeftCleanly(program);
    }
  }
}

// The shell's command, the program's full path and what follows it.
std::string Command(std::string_view before, std::string_view after = "") {
  return std::string(before) + VIRELDON_BINARY + std::string(after) + "\r";
}

// Waits for the shell's prompt after `from`, then has the shell say what
// `command` printed and its status, on lines of their own; returns that
// status, or -1 when the shell never says.
int StatusOfTheShellsLast(ProgramInTerminal& shell, std::size_t from) {
  if (!shell.ReadUntil("$ ", from)) return -1;
  const std::size_t mark = shell.Output().size();
  shell.Send("echo status-$?-end\r");
  if (!shell.ReadUntil("-end\r\n", mark)) return -1;
  const std::size_t at = shell.Output().rfind("status-");
  return std::atoi(shell.Output().c_str() + at + 7);
}

// Started in the background from an interactive shell, the program is stopped
// by SIGTTOU as it sets up the terminal, before drawing anything; brought to
// the foreground, it starts as it would have, with no message.
TEST(Terminal, StartedInTheBackgroundItWaitsAndRunsOnceInTheForeground) {
  ProgramInTerminal shell({.underAShell = true});
  ASSERT_TRUE(shell.ReadUntil("$ "));
  shell.Send(Command("", " &"));
  ASSERT_TRUE(shell.FindTheProgram());
  ASSERT_TRUE(shell.Stopped(5000)) << "not stopped in the background";
  const long cpuStopped = shell.CpuMs();
  EXPECT_EQ(shell.Output().find("\x1b[?1049h"), std::string::npos) << "drawn in the background";
  ASSERT_TRUE(shell.ReadUntil("$ ", shell.Output().size() - 2));

  const std::size_t mark = shell.Output().size();
  shell.Send("fg\r");
  ASSERT_TRUE(shell.ReadUntil("\x1b[?1049h", mark)) << shell.Output().substr(mark);
  ASSERT_TRUE(shell.ReadUntil("\x1b[2J", mark));
  EXPECT_LE(cpuStopped, 50);
  ASSERT_TRUE(shell.WaitUntilWaiting());
  EXPECT_EQ(shell.Screen().DifferencesFrom(expected_screen::MainMenu()), "")
      << shell.Screen().Dump();
  const std::size_t end = shell.Output().size();
  shell.Send(kF10);
  EXPECT_EQ(StatusOfTheShellsLast(shell, end), 0);
  EXPECT_EQ(shell.Output().find("vireldon:"), std::string::npos) << shell.Output();
}

// Started by setsid from a shell, the program has no controlling terminal and
// cannot open /dev/tty: it opens the terminal anew by name, and never changes
// the flags of the file description it shares with the shell, not even while
// it runs, so a kill -9 leaves the shell nothing to lose output to. With its
// input from /dev/null, its output's terminal is the one it runs in.
TEST(Terminal, StartedBySetsidItNeverChangesTheShellsFileDescription) {
  for (const bool inputFromNull : {false, true}) {
    SCOPED_TRACE(inputFromNull ? "input from /dev/null" : "input from the terminal");
    ProgramInTerminal shell({.underAShell = true});
    ASSERT_TRUE(shell.ReadUntil("$ "));
    const int flagsBefore = shell.ShellInputFlags();
    ASSERT_GE(flagsBefore, 0);
    ASSERT_EQ(flagsBefore & O_NONBLOCK, 0);
    const std::size_t mark = shell.Output().size();
    shell.Send(Command("setsid -w ", inputFromNull ? " </dev/null" : ""));
    ASSERT_TRUE(shell.FindTheProgram());
    ASSERT_TRUE(shell.ReadUntil("\x1b[2J", mark)) << shell.Output().substr(mark);
    ASSERT_TRUE(shell.WaitUntilWaiting());
    EXPECT_EQ(shell.Screen().DifferencesFrom(expected_screen::MainMenu()), "")
        << shell.Screen().Dump();
    EXPECT_EQ(shell.ShellInputFlags(), flagsBefore) << "while the program runs";

    if (inputFromNull) {
      const std::size_t end = shell.Output().size();
      shell.Send(kF10);
      EXPECT_EQ(StatusOfTheShellsLast(shell, end), 0);
      continue;
    }
    const std::size_t end = shell.Output().size();
    kill(shell.Pid(), SIGKILL);
    ASSERT_TRUE(shell.ReadUntil("$ ", end));
    EXPECT_EQ(shell.ShellInputFlags(), flagsBefore) << "after kill -9";
    // A command that writes much has all of it shown.
    const std::size_t before = shell.Output().size();
    // (The kill left the terminal raw; stty puts it right, as a user would.)
    shell.Send("stty sane; head -c 100000 /dev/zero | tr '\\0' x; echo; echo done-$((6*7))\r");
    ASSERT_TRUE(shell.ReadUntil("done-42\r\n", before, 10000));
    EXPECT_NE(shell.Output().find(std::string(100000, 'x'), before), std::string::npos);
  }
}

// Keys typed while the program is busy (here during the enteral feedings'
// tone, which reads no key) and not yet read when a stop or a signal to end
// comes are thrown away with the restore: the shell, which has the terminal
// next, runs none of them. Continued, the program goes on as before.
TEST(Terminal, KeysTypedWhileBusyNeverReachTheShell) {
  for (const int signal : {SIGTSTP, SIGTERM}) {
    SCOPED_TRACE("signal " + std::to_string(signal));
    ProgramInTerminal shell({.underAShell = true});
    ASSERT_TRUE(shell.ReadUntil("$ "));
    std::size_t mark = shell.Output().size();
    shell.Send(Command(""));
    ASSERT_TRUE(shell.FindTheProgram());
    ASSERT_TRUE(shell.ReadUntil("\x1b[2J", mark));
    ASSERT_TRUE(shell.WaitUntilWaiting());
    mark = shell.Output().size();
    shell.Send("7");
    ASSERT_TRUE(shell.ReadUntil("Choose Category", mark));
    ASSERT_TRUE(shell.WaitUntilWaiting());
    const ScreenModel category = shell.Screen();

    mark = shell.Output().size();
    shell.Send("9");  // refused with the tone, which lasts 200 ms
    ASSERT_TRUE(shell.ReadUntil("\a", mark));
    shell.Send("echo RAN-BY-THE-$((6*7))\r");
    EXPECT_TRUE(shell.InputArrivesUnread());
    // The shell's prompt may come before the stop is seen, so it is looked for
    // from before the signal.
    mark = shell.Output().size();
    kill(shell.Pid(), signal);
    if (signal == SIGTSTP) {
      ASSERT_TRUE(shell.Stopped(3000));
    }
    ASSERT_TRUE(shell.ReadUntil("$ ", mark));
    const std::size_t before = shell.Output().size();
    shell.Send("echo done-$((6*7))\r");
    ASSERT_TRUE(shell.ReadUntil("done-42\r\n", before));
    EXPECT_EQ(shell.Output().find("RAN-BY-THE-42"), std::string::npos)
        << shell.Output().substr(mark);
    if (signal == SIGTERM) continue;

    mark = shell.Output().size();
    shell.Send("fg\r");
    ASSERT_TRUE(shell.ReadUntil("\x1b[?1049h", mark));
    ASSERT_TRUE(shell.WaitUntilWaiting());
    EXPECT_TRUE(shell.Screen().LooksLike(category)) << shell.Screen().Dump();
  }
}

// Alt-] at a typed entry, then the digits at 60 ms a key, and a reply the
// program never asked for (a setting's report, DECRQSS) just before the
// digits: the entry takes exactly what was typed, as when it is typed alone.
// Alt means nothing in a typed line, so Alt-] there is the Escape key and ]
// (an entry then refused, with its note), and the reply is dropped whole.
TEST(Terminal, NoTypedKeyIsLostToAStringThatWasNeverSent) {
  const auto atTheTallysFirstEntry = [](ProgramInTerminal& program) {
    FirstPaint(program);
    const std::size_t mark = program.Output().size();
    program.Send("1");
    ASSERT_TRUE(program.ReadUntil(kTallyFirstEntry, mark));
    ASSERT_TRUE(program.WaitUntilWaiting());
  };
  const auto typeSlowly = [](ProgramInTerminal& program, std::string_view keys) {
    for (const char key : keys) {
      poll(nullptr, 0, 60);  // a person's 60 ms between keys
      program.Send(std::string_view(&key, 1));
    }
  };
  const struct {
    std::string_view before;
    std::string_view asTyped;  // what the entry takes
  } cases[] = {
      {"\x1b]", "]250\r"},
      {"\x1b^", "^250\r"},
      {"\x1b_", "_250\r"},
      {"\x1bP1$r0m\x1b\\", "250\r"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::string(c.before)));
    ProgramInTerminal typedAlone;
    atTheTallysFirstEntry(typedAlone);
    typedAlone.Send(c.asTyped);
    ASSERT_TRUE(typedAlone.WaitUntilWaiting());
    typedAlone.ReadUntilQuiet();

    ProgramInTerminal program;
    atTheTallysFirstEntry(program);
    program.Send(c.before);
    typeSlowly(program, "250\r");
    ASSERT_TRUE(program.WaitUntilWaiting());
    program.ReadUntilQuiet();
    EXPECT_TRUE(program.Screen().LooksLike(typedAlone.Screen())) << program.Screen().Dump();
  }
}

// Keys typed at an entry around bytes that come split or long, or an Escape
// typed fast: each row types 1 before (or a digit that an Escape then takes
// back) and 2 after, at the pounds of the conversions, and the entry must
// take exactly 12, as when it is typed alone. The waits are within the 100 ms
// a sequence's byte may take, and beyond the 25 ms of Alt with a key.
TEST(Terminal, AnEntryTakesExactlyTheKeysTypedAroundSplitAndLongSequences) {
  std::string parameters;
  for (int i = 0; i < 150; ++i) parameters += "1;";
  struct Arrival {
    int afterMs;  // since the bytes before
    std::string bytes;
  };
  struct TimedCase {
    const char* name;
    std::vector<Arrival> arrivals;
  };
  const std::vector<TimedCase> cases = {
      {"a mouse report split after its first byte", {{0, "1\x1b[M "}, {50, "!!2"}}},
      {"a reply whose ESC came alone", {{0, "1\x1b"}, {50, "]11;rgb:0000/0000/0000\a2"}}},
      {"a 300-byte clipboard reply", {{0, "1\x1b]52;c;" + std::string(300, 'Q') + "\a2"}}},
      {"a 300-byte capability reply", {{0, "1\x1bP1+r" + std::string(300, 'A') + "\x1b\\2"}}},
      {"a control sequence of 300 parameter bytes", {{0, "1\x1b[" + parameters + "m2"}}},
      {"Escape typed fast, then the figure",
       {{0,
         "9\x1b"
         "12"}}},
  };
  // Each case on its own, so that one that fails does not hide the rest.
  const auto takesTwelve = [](const TimedCase& c) {
    ProgramInTerminal program;
    FirstPaint(program);
    std::size_t mark = program.Output().size();
    program.Send("53");
    ASSERT_TRUE(program.ReadUntil("Enter Number of Pounds", mark));
    ASSERT_TRUE(program.WaitUntilWaiting());
    for (const Arrival& arrival : c.arrivals) {
      if (arrival.afterMs > 0) poll(nullptr, 0, arrival.afterMs);  // the gap between two reads
      program.Send(arrival.bytes);
    }
    mark = program.Output().size();
    program.Send("\r");
    ASSERT_TRUE(program.ReadUntil("Pounds =", mark)) << program.Screen().Dump();
    program.ReadUntilQuiet();
    std::string result = program.Screen().RowText(1);
    result.erase(result.find_last_not_of(' ') + 1);
    EXPECT_EQ(result, "12.00 Pounds = 5.44 Kilograms") << program.Screen().Dump();
  };
  for (const TimedCase& c : cases) {
    SCOPED_TRACE(c.name);
    takesTwelve(c);
  }
}

}  // namespace
