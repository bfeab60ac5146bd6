// The built program's command line: --help and --version are answered on
// standard output without touching the terminal, any other argument is
// refused, and with no argument the calculator itself starts.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "child_process.h"
#include "expected_screen.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// Far longer than an answer takes; a program that waits for keys instead is
// killed at the deadline, and the test fails rather than hangs.
constexpr auto kDeadline = 5s;

enum class Where {
  NoTerminal,  // a session of its own with no controlling terminal, input from /dev/null
  InTerminal,  // a pseudo-terminal as its controlling terminal and standard input
};

struct Outcome {
  bool ended = false;  // exited by itself before the deadline
  // Stays -1 unless the program exited by itself with a status; a death by signal leaves -1 too.
  int status = -1;
  std::string output;                // standard output
  std::string errors;                // standard error
  std::string sentToTerminal;        // what reached the pseudo-terminal
  // Stays true in a run without a terminal, so the tests can check it in both settings.
  bool terminalSettingsKept = true;  // its termios as they were before
};

// termios has no equality of its own, so the flags and control characters are copied into a type
// that can be compared as a whole.
struct TerminalSettings {
  tcflag_t input, output, control, local;
  std::array<cc_t, NCCS> characters;
  friend bool operator==(const TerminalSettings&, const TerminalSettings&) = default;
};

TerminalSettings SettingsOf(int fd) {
  termios t{};
  tcgetattr(fd, &t);
  TerminalSettings settings{t.c_iflag, t.c_oflag, t.c_cflag, t.c_lflag, {}};
  std::copy(std::begin(t.c_cc), std::end(t.c_cc), settings.characters.begin());
  return settings;
}

// Runs the built program with the given arguments; standard output and error
// go to pipes, or standard output to `outputPath` when one is given.
Outcome RunProgram(const std::vector<std::string>& arguments, Where where,
                   const char* outputPath = nullptr) {
  Outcome run;
  std::vector<std::string> texts{VIRELDON_BINARY};
  texts.insert(texts.end(), arguments.begin(), arguments.end());
  // The pointers refer to the strings in `texts`, so they are taken only after the last string is
  // added, and `texts` must not change until the program has started.
  std::vector<char*> argv;
  for (std::string& text : texts) argv.push_back(text.data());
  argv.push_back(nullptr);
  // The program gets these two variables and nothing else, so the environment of whoever runs the
  // tests cannot change the result.
  char* const envp[] = {const_cast<char*>("TERM=xterm-256color"),
                        const_cast<char*>("LC_ALL=C.UTF-8"), nullptr};

  int master = -1;
  int slave = -1;
  if (where == Where::InTerminal) {
    winsize size{};
    size.ws_col = 80;
    size.ws_row = 25;
    if (openpty(&master, &slave, nullptr, nullptr, &size) != 0) {
      ADD_FAILURE() << "openpty failed";
      return run;
    }
    // Keeps the program from inheriting these descriptors. The copies that dup2 makes in the child
    // do not carry the flag, so its standard streams stay open across execve.
    fcntl(master, F_SETFD, FD_CLOEXEC);
    fcntl(slave, F_SETFD, FD_CLOEXEC);
  }
  const TerminalSettings before = slave >= 0 ? SettingsOf(slave) : TerminalSettings{};
  const int input = slave >= 0 ? slave : open("/dev/null", O_RDONLY | O_CLOEXEC);
  // With an output path the pipe is still created but not connected to the program. Its read end
  // then reports the end as soon as the write ends are closed, and `output` stays empty.
  const int outputFile = outputPath != nullptr ? open(outputPath, O_WRONLY | O_CLOEXEC) : -1;
  int outputPipe[2];
  int errorPipe[2];
  if (pipe2(outputPipe, O_CLOEXEC) != 0 || pipe2(errorPipe, O_CLOEXEC) != 0) {
    ADD_FAILURE() << "pipe2 failed";
    return run;
  }

  // One deadline covers both reading and reaping, so a run cannot take twice the limit.
  const auto deadline = Clock::now() + kDeadline;
  const pid_t pid = fork();
  if (pid == 0) {
    // The new session has no controlling terminal, which is the whole of the NoTerminal case. It
    // must come before TIOCSCTTY, because only a session leader can acquire a terminal.
    setsid();
    if (slave >= 0) ioctl(slave, TIOCSCTTY, 0);
    dup2(input, STDIN_FILENO);
    dup2(outputFile >= 0 ? outputFile : outputPipe[1], STDOUT_FILENO);
    dup2(errorPipe[1], STDERR_FILENO);
    execve(argv[0], argv.data(), envp);
    // Reached only if execve failed. _exit leaves out the exit handlers and stream flushing that
    // belong to the test process, and 127 shows up as a status no test expects.
    _exit(127);
  }
  // The parent's copies of the write ends have to go: while they are open the pipes never report
  // their end, and reading would last until the deadline.
  close(outputPipe[1]);
  close(errorPipe[1]);
  if (outputFile >= 0) close(outputFile);
  if (slave < 0) close(input);
  // Reading comes before reaping, because a child blocked on a full pipe could not exit.
  child_process::ReadToEnd(outputPipe[0], errorPipe[0], run.output, run.errors, deadline);
  int waitStatus = 0;
  run.ended = child_process::Reap(pid, deadline, waitStatus);
  run.status = run.ended && WIFEXITED(waitStatus) ? WEXITSTATUS(waitStatus) : -1;
  close(outputPipe[0]);
  close(errorPipe[0]);

  if (master >= 0) {
    // Whatever the program sent to the terminal is waiting on the master side.
    pollfd waiting{master, POLLIN, 0};
    // The zero timeout takes only what has already arrived. The program has ended by now, so
    // nothing more is on its way, and the slave side is still open here, so the master does not
    // report a hangup.
    while (poll(&waiting, 1, 0) > 0 && (waiting.revents & POLLIN) != 0) {
      char buffer[4096];
      const ssize_t got = read(master, buffer, sizeof buffer);
      if (got <= 0) break;
      run.sentToTerminal.append(buffer, static_cast<std::size_t>(got));
    }
    // Read through the parent's own slave descriptor, which must therefore stay open until after
    // this comparison.
    run.terminalSettingsKept = SettingsOf(slave) == before;
    close(master);
    close(slave);
  }
  return run;
}

// A newline at the very end adds no empty line: "a\nb\n" gives two lines.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream stream(text);
  for (std::string line; std::getline(stream, line);) lines.push_back(line);
  return lines;
}

const std::string kVersionLine = std::string("vireldon ") + VIRELDON_VERSION + "\n";

std::string Refusal(std::string_view argument) {
  return "vireldon: unknown argument '" + std::string(argument) + "' (see 'vireldon --help')\n";
}

enum class Answer { Help, Version };

// When both options are given, the first decides: --version before --help prints the version.
struct AnsweredCase {
  std::vector<std::string> arguments;
  Answer answer;
};

TEST(CommandLine, HelpAndVersionAreAnsweredOnStandardOutputWithoutTheTerminal) {
  const AnsweredCase cases[] = {
      {{"--help"}, Answer::Help},
      {{"--version"}, Answer::Version},
      {{"--help", "--version"}, Answer::Help},
      {{"--version", "--help"}, Answer::Version},
      {{"--version", "--version"}, Answer::Version},
  };
  for (const AnsweredCase& c : cases) {
    for (const Where where : {Where::NoTerminal, Where::InTerminal}) {
      const Outcome run = RunProgram(c.arguments, where);
      SCOPED_TRACE(::testing::PrintToString(c.arguments) +
                   (where == Where::InTerminal ? " in a terminal" : " with no terminal"));
      ASSERT_TRUE(run.ended) << "still running at the deadline";
      EXPECT_EQ(run.status, 0);
      EXPECT_EQ(run.errors, "");
      if (c.answer == Answer::Version) {
        EXPECT_EQ(run.output, kVersionLine);
      } else {
        EXPECT_TRUE(run.output.starts_with("Usage: vireldon [--help | --version]\n")) << run.output;
      }
      EXPECT_EQ(run.sentToTerminal, "");
      EXPECT_TRUE(run.terminalSettingsKept);
    }
  }
}

TEST(CommandLine, HelpNamesTheKeysAndFitsAnEightyColumnTerminal) {
  const Outcome run = RunProgram({"--help"}, Where::NoTerminal);
  ASSERT_EQ(run.status, 0);
  // The keys of the main menu's choices, first to last.
  const std::vector<expected_screen::Offer> choices = expected_screen::MainMenu().Choices();
  const std::string choiceKeys = choices.front().key + " to " + choices.back().key;
  for (const std::string& needed : std::vector<std::string>{
           "clinical nurses", choiceKeys, "F10", "leave the program", "Enter", "Backspace", "Esc",
           "--version", "intake and output tally", "enteral feedings"}) {
    EXPECT_NE(run.output.find(needed), std::string::npos) << "no \"" << needed << "\" in the help";
  }
  const std::vector<std::string> lines = Lines(run.output);
  EXPECT_LE(lines.size(), 24u) << "the help does not fit on one screen";
  for (const std::string& line : lines) EXPECT_LE(line.size(), 80u) << line;
}

struct RefusedCase {
  std::vector<std::string> arguments;
  std::string named;  // the argument the refusal names
};

// The refusal names the first unknown argument from the left: "--help -x -y" names -x. An empty
// argument is refused as well, and shows as '' in the message.
TEST(CommandLine, AnyOtherArgumentIsRefusedWithOneLineAndStatusTwo) {
  const RefusedCase cases[] = {
      {{"-h"}, "-h"},
      {{"-V"}, "-V"},
      {{"help"}, "help"},
      {{"--HELP"}, "--HELP"},
      {{"--help=all"}, "--help=all"},
      {{"--"}, "--"},
      {{""}, ""},
      {{"1"}, "1"},
      // A known option does not excuse an unknown one, before or after it.
      {{"--version", "extra"}, "extra"},
      {{"--bogus", "--help"}, "--bogus"},
      {{"--help", "-x", "-y"}, "-x"},
  };
  for (const RefusedCase& c : cases) {
    for (const Where where : {Where::NoTerminal, Where::InTerminal}) {
      const Outcome run = RunProgram(c.arguments, where);
      SCOPED_TRACE(::testing::PrintToString(c.arguments) +
                   (where == Where::InTerminal ? " in a terminal" : " with no terminal"));
      ASSERT_TRUE(run.ended) << "still running at the deadline";
      EXPECT_EQ(run.status, 2);
      EXPECT_EQ(run.output, "");
      EXPECT_EQ(run.errors, Refusal(c.named));
      EXPECT_EQ(run.sentToTerminal, "");
      EXPECT_TRUE(run.terminalSettingsKept);
    }
  }
}

// Status 1 tells a failure to start from a refused argument, which gives 2. The session has no
// controlling terminal, so there is none to be found by opening /dev/tty either.
TEST(CommandLine, WithNoArgumentTheCalculatorLooksForItsTerminal) {
  const Outcome run = RunProgram({}, Where::NoTerminal);
  ASSERT_TRUE(run.ended) << "still running at the deadline";
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.output, "");
  EXPECT_TRUE(run.errors.starts_with("vireldon: needs a terminal window")) << run.errors;
}

// Every write to /dev/full fails as if the disk were full. A program that buffers its output may
// see this only when it flushes, so status 1 here needs the result of the flush, not just of the
// printing.
TEST(CommandLine, AnAnswerThatCannotBeWrittenIsAFailure) {
  for (const char* argument : {"--help", "--version"}) {
    const Outcome run = RunProgram({argument}, Where::NoTerminal, "/dev/full");
    SCOPED_TRACE(argument);
    ASSERT_TRUE(run.ended) << "still running at the deadline";
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.errors, "vireldon: cannot write the answer to standard output\n");
  }
}

}  // namespace
