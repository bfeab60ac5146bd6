// The real program in a pseudo-terminal of the test's own: what it sends, how
// it leaves, and what it leaves behind.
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
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr std::string_view kF10 = "\x1b[21~";
constexpr std::string_view kSizeNotice = "at least 80 x 25";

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

struct Options {
  const char* locale = "C.UTF-8";
  bool hangUpIgnored = false;
  // Run as a job of a small stand-in shell, the way a shell runs it: the
  // program is then in a process group of its own that can be stopped.
  bool asJob = false;
};

// The program running in an 80x25 pseudo-terminal as its controlling terminal.
class ProgramInTerminal {
 public:
  explicit ProgramInTerminal(Options options = {}) {
    winsize size{};
    size.ws_col = 80;
    size.ws_row = 25;
    if (openpty(&master_, &slave_, nullptr, nullptr, &size) != 0) {
      ADD_FAILURE() << "openpty failed";
      return;
    }
    fcntl(master_, F_SETFD, FD_CLOEXEC);
    fcntl(slave_, F_SETFD, FD_CLOEXEC);
    before_ = SettingsOf(slave_);
    const std::string localeSetting = std::string("LC_ALL=") + options.locale;
    char* const argv[] = {const_cast<char*>(VIRELDON_BINARY), nullptr};
    char* const envp[] = {const_cast<char*>("TERM=xterm-256color"),
                          const_cast<char*>(localeSetting.c_str()), nullptr};
    int jobPid[2] = {-1, -1};
    if (options.asJob && pipe2(jobPid, O_CLOEXEC) != 0) ADD_FAILURE() << "pipe2 failed";
    pid_ = fork();
    if (pid_ == 0) {
      const rlimit noCore{0, 0};  // the crash signals below must leave no core files
      setrlimit(RLIMIT_CORE, &noCore);
      setsid();
      ioctl(slave_, TIOCSCTTY, 0);
      dup2(slave_, 0);
      dup2(slave_, 1);
      dup2(slave_, 2);
      if (options.hangUpIgnored) signal(SIGHUP, SIG_IGN);
      if (options.asJob) RunAsJob(argv, envp, jobPid[1]);
      execve(VIRELDON_BINARY, argv, envp);
      _exit(127);
    }
    program_ = pid_;
    if (options.asJob) {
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

  void Resize(int columns, int rows) {
    winsize size{};
    size.ws_col = static_cast<unsigned short>(columns);
    size.ws_row = static_cast<unsigned short>(rows);
    ioctl(master_, TIOCSWINSZ, &size);  // the kernel sends SIGWINCH
  }

  // The wait status once the program has ended, or nothing when it is still
  // running after `timeoutMs`. Under the stand-in shell, the shell's status.
  std::optional<int> WaitForStatus(int timeoutMs) {
    const std::int64_t end = NowMs() + timeoutMs;
    for (;;) {
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        ended_ = true;
        if (master_ >= 0) ReadUntilQuiet(50, 1000);
        return status;
      }
      if (NowMs() >= end) return std::nullopt;
      if (master_ < 0 || !ReadSome(10)) poll(nullptr, 0, 10);
    }
  }

  void CloseMaster() {
    if (master_ >= 0) close(master_);
    master_ = -1;
  }

  // The program itself (under the stand-in shell, not the shell).
  pid_t Pid() const { return program_; }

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
  Settings SettingsBefore() const { return before_; }
  Settings SettingsNow() const { return SettingsOf(slave_); }

 private:
  bool ReadSome(int timeoutMs) {
    pollfd ready{master_, POLLIN, 0};
    if (timeoutMs <= 0 || poll(&ready, 1, timeoutMs) <= 0) return false;
    char bytes[4096];
    const ssize_t count = read(master_, bytes, sizeof bytes);
    if (count <= 0) return false;
    output_.append(bytes, static_cast<std::size_t>(count));
    return true;
  }

  // The stand-in shell: puts the program in a process group of its own in
  // the foreground, tells the test its process id, and ends with its status.
  // Only async-signal-safe calls, as this runs in a forked copy of the tests.
  [[noreturn]] static void RunAsJob(char* const argv[], char* const envp[], int tellPid) {
    const pid_t job = fork();
    if (job == 0) {
      setpgid(0, 0);
      signal(SIGTTOU, SIG_IGN);  // taking the foreground from the background
      tcsetpgrp(0, getpid());
      signal(SIGTTOU, SIG_DFL);
      execve(VIRELDON_BINARY, argv, envp);
      _exit(127);
    }
    setpgid(job, job);
    if (write(tellPid, &job, sizeof job) != sizeof job) _exit(126);
    int status = 0;
    while (waitpid(job, &status, 0) != job) {
    }
    _exit(WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
  }

  static char StateOf(pid_t pid) {
    const std::string path = "/proc/" + std::to_string(pid) + "/stat";
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return '?';
    char text[512];
    const ssize_t count = read(fd, text, sizeof text - 1);
    close(fd);
    const std::string_view stat(text, count > 0 ? static_cast<std::size_t>(count) : 0);
    const std::size_t name = stat.rfind(')');  // the state follows the command name
    return name != std::string_view::npos && name + 2 < stat.size() ? stat[name + 2] : '?';
  }

  int master_ = -1;
  int slave_ = -1;
  pid_t pid_ = -1;
  pid_t program_ = -1;
  bool ended_ = false;
  Settings before_;
  std::string output_;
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

TEST(Terminal, StopAndContinueGiveTheTerminalBackAndTakeItAgain) {
  ProgramInTerminal program({.asJob = true});
  const std::string paint = FirstPaint(program);
  const Settings raw = program.SettingsNow();
  kill(program.Pid(), SIGTSTP);
  ASSERT_TRUE(program.Stopped(3000));
  ExpectLeftCleanly(program);

  const std::size_t mark = program.Output().size();
  kill(program.Pid(), SIGCONT);
  EXPECT_TRUE(program.ReadUntil("\x1b[?1049h", mark));
  EXPECT_TRUE(program.ReadUntil(paint, mark));
  EXPECT_EQ(program.SettingsNow(), raw);
  program.Send(kF10);
  ExpectExitStatus(program.WaitForStatus(3000), 0);
}

// Closing the master side is a hang-up. The program ends at once, whether the
// hang-up signal ends it or, with that signal ignored, the dead terminal does.
TEST(Terminal, AHangUpEndsTheProgramAtOnce) {
  for (const bool hangUpIgnored : {false, true}) {
    ProgramInTerminal program({.hangUpIgnored = hangUpIgnored});
    FirstPaint(program);
    program.CloseMaster();
    const auto status = program.WaitForStatus(1000);
    ASSERT_TRUE(status.has_value()) << "still running after the hang-up";
    if (hangUpIgnored) {
      ExpectExitStatus(status, 1);
    } else {
      EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == SIGHUP);
    }
  }
}

TEST(Terminal, TooSmallAWindowShowsANoticeUntilItIsBigEnough) {
  ProgramInTerminal program;
  const std::string paint = FirstPaint(program);
  std::size_t mark = program.Output().size();
  program.Resize(60, 20);
  EXPECT_TRUE(program.ReadUntil(kSizeNotice, mark));
  mark = program.Output().size();
  program.Resize(80, 25);
  EXPECT_TRUE(program.ReadUntil(paint, mark));
  mark = program.Output().size();
  program.Resize(100, 30);  // larger: the same screen, at the top left
  EXPECT_TRUE(program.ReadUntil(paint, mark));
  program.Send(kF10);
  ExpectExitStatus(program.WaitForStatus(3000), 0);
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
