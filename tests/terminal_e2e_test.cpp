// End to end: the built program in a real terminal. Each test starts a private
// tmux server at 80x25, runs the program in its one pane, types keys with
// send-keys and reads the screen back with capture-pane, colours included.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "child_process.h"
#include "encoding/utf8.h"
#include "expected_screen.h"
#include "screen_texts.h"
#include "tests/terminal_model.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr auto kCommandTimeout = 5s;
// The screen counts as drawn once a capture has not changed for this long.
constexpr auto kStillFor = 150ms;
constexpr auto kScreenTimeout = 5s;
constexpr auto kBellTimeout = 3s;
constexpr auto kPollInterval = 15ms;
constexpr std::string_view kSession = "e2e";

constexpr int kColumns = 80;
constexpr int kRows = 25;

// The colours as the terminal model keeps them, in ANSI numbering. The
// console's colour numbers have red and blue swapped against it, so console
// blue 1 is ANSI 4 (SGR 34 and 44) and console red 4 is ANSI 1 (SGR 31, 41).
namespace ansi {
constexpr int kNotChecked = -2;  // no colour has this number
constexpr int kRed = 1;
constexpr int kBlue = 4;
constexpr int kLightGrey = 7;
constexpr int kYellow = 11;
constexpr int kWhite = 15;
constexpr int kRedBack = 1;
constexpr int kGreenBack = 2;
constexpr int kBlueBack = 4;
constexpr int kMagentaBack = 5;
constexpr int kLightGreyBack = 7;
}  // namespace ansi

// ---------------------------------------------------------------------------
// Child processes, each with a deadline.

struct CommandResult {
  bool finished = false;  // ended by itself before the deadline
  int status = -1;        // exit status, or -1 if it did not exit normally
  std::string output;
  std::string errors;
};

// tmux and the program see a UTF-8 locale, and no TMUX variable, so a test run
// from inside someone's tmux still talks only to its own server.
std::vector<std::string> ChildEnvironment() {
  std::vector<std::string> result;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string_view text = *entry;
    if (text.starts_with("TMUX") || text.starts_with("LANG=") || text.starts_with("LC_")) continue;
    result.emplace_back(text);
  }
  result.emplace_back("LANG=C.UTF-8");
  result.emplace_back("LC_ALL=C.UTF-8");
  return result;
}

std::vector<char*> PointersTo(std::vector<std::string>& texts) {
  std::vector<char*> result;
  for (std::string& text : texts) result.push_back(text.data());
  result.push_back(nullptr);
  return result;
}

// Starts argv[0] (looked up on PATH) with its standard output and error going
// to the given descriptors (-1: /dev/null) and standard input from /dev/null.
// Everything the child needs is prepared before the fork.
pid_t Spawn(std::vector<std::string> argv, int outputFd, int errorFd) {
  std::vector<std::string> environment = ChildEnvironment();
  std::vector<char*> arguments = PointersTo(argv);
  std::vector<char*> variables = PointersTo(environment);
  const int nullFd = open("/dev/null", O_RDWR | O_CLOEXEC);
  if (nullFd < 0) return -1;
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(nullFd, STDIN_FILENO);
    dup2(outputFd >= 0 ? outputFd : nullFd, STDOUT_FILENO);
    dup2(errorFd >= 0 ? errorFd : nullFd, STDERR_FILENO);
    execvpe(arguments[0], arguments.data(), variables.data());
    _exit(127);
  }
  close(nullFd);
  return pid;
}

// Runs a command to its end, collecting what it writes, killing it at the deadline.
CommandResult RunCommand(const std::vector<std::string>& argv,
                         std::chrono::milliseconds timeout = kCommandTimeout) {
  CommandResult result;
  int outputPipe[2];
  int errorPipe[2];
  if (pipe2(outputPipe, O_CLOEXEC) != 0) return result;
  if (pipe2(errorPipe, O_CLOEXEC) != 0) {
    close(outputPipe[0]);
    close(outputPipe[1]);
    return result;
  }
  const auto deadline = Clock::now() + timeout;
  const pid_t pid = Spawn(argv, outputPipe[1], errorPipe[1]);
  close(outputPipe[1]);
  close(errorPipe[1]);
  if (pid > 0) {
    child_process::ReadToEnd(outputPipe[0], errorPipe[0], result.output, result.errors, deadline);
  }
  close(outputPipe[0]);
  close(errorPipe[0]);
  if (pid <= 0) return result;
  int waitStatus = 0;
  result.finished = child_process::Reap(pid, deadline, waitStatus);
  if (WIFEXITED(waitStatus)) result.status = WEXITSTATUS(waitStatus);
  return result;
}

bool TmuxInstalled() {
  const CommandResult version = RunCommand({"tmux", "-V"});
  return version.finished && version.status == 0;
}

// ---------------------------------------------------------------------------
// The screen as capture-pane -e shows it, read by the tests' model of a
// terminal.

using Screen = terminal_model::TerminalScreen;
using terminal_model::ReadTmuxCapture;

// A stretch of the screen as it should look: its text from a column of a row,
// the text colour of its non-blank cells and the background of all its cells
// (kNotChecked: not looked at).
struct Stretch {
  int column;
  int row;
  std::string text;
  int foreground;
  int background;
};

std::string Repeat(std::string_view piece, int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += piece;
  return text;
}

std::size_t GlyphCount(std::string_view text) {
  std::size_t count = 0;
  for (const char c : text) count += !utf8::IsContinuationByte(static_cast<unsigned char>(c));
  return count;
}

// One failure per stretch, naming each cell whose colours are wrong as
// column:text colour/background (blink marked with *).
void ExpectStretch(const Screen& screen, const Stretch& expected) {
  SCOPED_TRACE("row " + std::to_string(expected.row) + ", column " +
               std::to_string(expected.column) + ": \"" + expected.text + "\"");
  const int length = static_cast<int>(GlyphCount(expected.text));
  EXPECT_EQ(screen.Text(expected.column, expected.row, length), expected.text);
  std::string wrong;
  for (int column = expected.column; column < expected.column + length; ++column) {
    const terminal_model::Pen& pen = screen.At(column, expected.row).pen;
    const bool foregroundWrong = expected.foreground != ansi::kNotChecked &&
                                 !screen.At(column, expected.row).Blank() &&
                                 pen.text != expected.foreground;
    const bool backgroundWrong =
        expected.background != ansi::kNotChecked && pen.background != expected.background;
    if (foregroundWrong || backgroundWrong || pen.blink) {
      wrong += " " + std::to_string(column) + ":" + std::to_string(pen.text) + "/" +
               std::to_string(pen.background) + (pen.blink ? "*" : "");
    }
  }
  EXPECT_TRUE(wrong.empty()) << "wanted " << expected.foreground << "/" << expected.background
                             << " (-2: any), found at columns" << wrong;
}

void ExpectStretches(const Screen& screen, const std::vector<Stretch>& stretches) {
  for (const Stretch& stretch : stretches) ExpectStretch(screen, stretch);
}

// ---------------------------------------------------------------------------
// A private tmux server, run in the foreground as this process's own child so
// that it is reaped here (the machine's first process does not reap orphans).
// Everything it started is ended when the guard goes, also when a test fails.

class TmuxServer {
 public:
  TmuxServer() {
    char pattern[] = "/tmp/vireldon-e2e-XXXXXX";
    if (mkdtemp(pattern) == nullptr) return;
    directory_ = pattern;
    socket_ = directory_ + "/tmux.socket";
    serverPid_ = Spawn({"tmux", "-S", socket_, "-f", "/dev/null", "-D"}, -1, -1);
    const auto deadline = Clock::now() + kCommandTimeout;
    while (serverPid_ > 0 && Clock::now() < deadline) {
      if (std::filesystem::exists(socket_) &&
          Run({"show-options", "-s", "escape-time"}).status == 0) {
        ready_ = true;
        break;
      }
      std::this_thread::sleep_for(10ms);
    }
  }

  TmuxServer(const TmuxServer&) = delete;
  TmuxServer& operator=(const TmuxServer&) = delete;

  ~TmuxServer() {
    if (serverPid_ > 0) {
      EndPane();
      Run({"kill-server"});
      int waitStatus = 0;
      child_process::Reap(serverPid_, Clock::now() + kCommandTimeout, waitStatus);
    }
    if (!directory_.empty()) {
      std::error_code ignored;
      std::filesystem::remove_all(directory_, ignored);
    }
  }

  bool Ready() const { return ready_; }

  // tmux 3.3 now and then misses the SIGCHLD of a pane's process when busy:
  // the process stays a zombie, the pane shows dead with no exit status.
  // Another SIGCHLD makes the server reap every child that has ended.
  void NudgeReaping() const {
    if (serverPid_ > 0) kill(serverPid_, SIGCHLD);
  }

  // Starts the session whose one pane runs the shell command.
  CommandResult StartPane(const std::string& command) {
    CommandResult result =
        Run({"new-session", "-d", "-s", std::string(kSession), "-x", std::to_string(kColumns), "-y",
             std::to_string(kRows), "-e", "LANG=C.UTF-8", "-e", "LC_ALL=C.UTF-8", command});
    if (result.status == 0) panePid_ = std::atoi(Format("#{pane_pid}").c_str());
    return result;
  }

  CommandResult Run(std::vector<std::string> arguments) const {
    std::vector<std::string> argv = {"tmux", "-S", socket_};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return RunCommand(argv);
  }

  // A format such as "#{pane_dead}" expanded for the session's pane.
  std::string Format(const std::string& format) const {
    std::string text = Run({"display-message", "-p", "-t", std::string(kSession), format}).output;
    while (!text.empty() && text.back() == '\n') text.pop_back();
    return text;
  }

 private:
  // The program in the pane is ended first if it still runs, and the server
  // must have reaped it before the server itself goes.
  void EndPane() {
    if (panePid_ <= 1) return;
    if (Format("#{pane_dead}") == "0") kill(panePid_, SIGKILL);
    const auto deadline = Clock::now() + kCommandTimeout;
    while (std::filesystem::exists("/proc/" + std::to_string(panePid_)) &&
           Clock::now() < deadline) {
      std::this_thread::sleep_for(50ms);
      NudgeReaping();
    }
  }

  std::string directory_;
  std::string socket_;
  pid_t serverPid_ = -1;
  pid_t panePid_ = -1;
  bool ready_ = false;
};

// ---------------------------------------------------------------------------
// The program in the pane, seen as the user sees it.

std::string ShellQuoted(std::string_view text) {
  std::string quoted = "'";
  for (const char c : text) {
    if (c == '\'') {
      quoted += "'\\''";
    } else {
      quoted += c;
    }
  }
  return quoted + "'";
}

class TerminalEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!TmuxInstalled()) {
      if (std::getenv("CI") != nullptr) FAIL() << "tmux is not installed";
      GTEST_SKIP() << "tmux is not installed";
    }
    ASSERT_TRUE(std::filesystem::exists(VIRELDON_BINARY)) << VIRELDON_BINARY;
    server_.emplace();
    ASSERT_TRUE(server_->Ready()) << "the tmux server did not start";
    // The pane stays after the program ends, so its exit status can be read;
    // no status line, so the pane is the whole 80x25; a lone Esc is not held
    // back waiting for a sequence; every bell counts one up in @bells.
    for (const std::vector<std::string>& command : std::vector<std::vector<std::string>>{
             {"set-option", "-g", "status", "off"},
             {"set-option", "-s", "escape-time", "0"},
             {"set-option", "-g", "remain-on-exit", "on"},
             {"set-option", "-g", "monitor-bell", "on"},
             {"set-option", "-g", "@bells", "0"},
             {"set-hook", "-g", "alert-bell", "set-option -gF @bells '#{e|+:#{@bells},1}'"},
         }) {
      const CommandResult result = server_->Run(command);
      ASSERT_EQ(result.status, 0) << command[0] << ": " << result.errors;
    }
    const CommandResult started =
        server_->StartPane("exec env " + PaneEnvironment() + ShellQuoted(VIRELDON_BINARY));
    ASSERT_EQ(started.status, 0) << started.errors;
    ASSERT_EQ(server_->Format("#{pane_width}x#{pane_height}"), "80x25");
    const std::optional<Screen> menu = WaitForScreen(
        [](const Screen& s) { return s.Text(15, 24, 52) == script::kChoiceBar; }, "the main menu");
    ASSERT_TRUE(menu.has_value());
    firstMenu_.emplace(*menu);
  }

  void TearDown() override { server_.reset(); }

  // Settings for the program's environment, as "NAME=value " words; by default
  // the pane's own TERM and a UTF-8 locale.
  virtual std::string PaneEnvironment() const { return ""; }

  // Bytes as a terminal sends them, written to the program as they stand.
  void SendBytes(std::string_view bytes) const {
    std::vector<std::string> command = {"send-keys", "-t", std::string(kSession), "-H"};
    for (const unsigned char byte : bytes) {
      char hex[3];
      std::snprintf(hex, sizeof hex, "%02x", byte);
      command.emplace_back(hex);
    }
    const CommandResult result = server_->Run(command);
    EXPECT_EQ(result.status, 0) << "send-keys -H: " << result.errors;
  }

  std::string Capture() const {
    return server_->Run({"capture-pane", "-p", "-e", "-t", std::string(kSession)}).output;
  }

  // Waits until the screen shows what is wanted and has stopped changing.
  std::optional<Screen> WaitForScreen(const std::function<bool(const Screen&)>& wanted,
                                      std::string_view what) const {
    const auto deadline = Clock::now() + kScreenTimeout;
    std::string last;
    auto changedAt = Clock::now();
    for (;;) {
      std::string capture = Capture();
      const auto now = Clock::now();
      if (capture != last) {
        last = std::move(capture);
        changedAt = now;
      } else if (now - changedAt >= kStillFor && wanted(ReadTmuxCapture(last))) {
        return ReadTmuxCapture(last);
      }
      if (now >= deadline) {
        ADD_FAILURE() << "the screen never showed " << what << "; it shows:\n"
                      << ReadTmuxCapture(last).Dump();
        return std::nullopt;
      }
      std::this_thread::sleep_for(kPollInterval);
    }
  }

  std::optional<Screen> WaitForRow(int row, int column, std::string_view text) const {
    const int length = static_cast<int>(GlyphCount(text));
    return WaitForScreen([=](const Screen& s) { return s.Text(column, row, length) == text; },
                         "\"" + std::string(text) + "\" on row " + std::to_string(row));
  }

  std::optional<Screen> WaitForMainMenu() const {
    return WaitForScreen([this](const Screen& s) { return s.LooksLike(*firstMenu_); },
                         "the main menu as first drawn");
  }

  // A key by its tmux name (F1, Enter, Space, a).
  void Press(const std::string& key) const {
    const CommandResult result = server_->Run({"send-keys", "-t", std::string(kSession), key});
    EXPECT_EQ(result.status, 0) << "send-keys " << key << ": " << result.errors;
  }

  // Text typed as it stands, then Enter.
  void TypeLine(const std::string& text) const {
    if (!text.empty()) {
      const CommandResult result =
          server_->Run({"send-keys", "-t", std::string(kSession), "-l", "--", text});
      EXPECT_EQ(result.status, 0) << "send-keys -l " << text << ": " << result.errors;
    }
    Press("Enter");
  }

  int Bells() const { return std::atoi(server_->Format("#{@bells}").c_str()); }

  bool WaitForBells(int count) const {
    const auto deadline = Clock::now() + kBellTimeout;
    while (Bells() < count) {
      if (Clock::now() >= deadline) return false;
      std::this_thread::sleep_for(kPollInterval);
    }
    return true;
  }

  // F10 at the main menu: the program ends; returns its exit status, or
  // nullopt if it did not exit in time (a program ended by a signal never
  // shows a status).
  std::optional<int> LeaveWithF10(std::string_view bytes = {}) const {
    if (bytes.empty()) {
      Press("F10");
    } else {
      SendBytes(bytes);
    }
    const auto deadline = Clock::now() + kScreenTimeout;
    std::optional<Clock::time_point> deadSince;
    for (;;) {
      const std::string status = server_->Format("#{pane_dead}:#{pane_dead_status}");
      if (status.size() > 2 && status.starts_with("1:")) return std::atoi(status.c_str() + 2);
      const auto now = Clock::now();
      if (now >= deadline) return std::nullopt;
      if (status == "1:") {
        if (!deadSince) deadSince = now;
        if (now - *deadSince >= 250ms) {
          server_->NudgeReaping();
          deadSince = now;
        }
      }
      std::this_thread::sleep_for(kPollInterval);
    }
  }

  std::optional<TmuxServer> server_;
  std::optional<Screen> firstMenu_;
};

// ---------------------------------------------------------------------------
// The screens.

// The ASCII stand-ins a terminal in the C locale shows for the lines of the
// main menu's frame and title box.
std::string AsciiStandIn(const std::string& glyph) {
  static const std::map<std::string, std::string> kStandIns = {
      {"╔", "+"}, {"╗", "+"}, {"╚", "+"}, {"╝", "+"}, {"═", "="}, {"║", "|"},
      {"┌", "+"}, {"┐", "+"}, {"└", "+"}, {"┘", "+"}, {"─", "-"}, {"│", "|"},
  };
  const auto standIn = kStandIns.find(glyph);
  return standIn == kStandIns.end() ? glyph : standIn->second;
}

// The screen shows the main menu as tests/screens/main_menu.txt describes it,
// every cell's character and colours; in the C locale its lines in ASCII.
void ExpectMainMenu(const Screen& screen, bool utf8 = true) {
  expected_screen::Screen menu = expected_screen::MainMenu();
  if (!utf8) {
    for (std::string& glyph : menu.glyphs) glyph = AsciiStandIn(glyph);
  }
  EXPECT_EQ(screen.DifferencesFrom(menu), "") << "the main menu differs at these cells:\n"
                                              << screen.Dump();
}

TEST_F(TerminalEndToEnd, MainMenuIsDrawnInItsColoursAndF10EndsWithStatusZero) {
  ExpectMainMenu(*firstMenu_);
  // The cursor waits where the menu says (tmux counts from 0).
  const expected_screen::Screen& menu = expected_screen::MainMenu();
  EXPECT_EQ(server_->Format("#{cursor_x},#{cursor_y}"),
            std::to_string(menu.cursorColumn - 1) + "," + std::to_string(menu.cursorRow - 1));
  EXPECT_EQ(LeaveWithF10(), 0);
}

TEST_F(TerminalEndToEnd, RefusedKeysRingTheBellAndTheMenuStillAnswers) {
  // An extended key (two codes, one press), a letter, a lone Esc and a digit
  // that chooses nothing: a bell each, and the menu stays as it is.
  for (const std::string key : {"F1", "a", "Escape", "0"}) {
    SCOPED_TRACE("key " + key);
    const int before = Bells();
    Press(key);
    EXPECT_TRUE(WaitForBells(before + 1)) << "no bell";
    const std::optional<Screen> menu = WaitForMainMenu();
    ASSERT_TRUE(menu.has_value());
  }
  // The menu still serves a choice after the refusals.
  Press("8");
  ASSERT_TRUE(WaitForRow(24, 1, "[ Press Any Key to Continue ]"));
  Press("Enter");
  Press("Enter");
  Press("Enter");
  ASSERT_TRUE(WaitForMainMenu());
  EXPECT_EQ(LeaveWithF10(), 0);
}

TEST_F(TerminalEndToEnd, NotesTurnThreePagesAndReturnToTheMenu) {
  struct Page {
    std::string key;  // the key that leads to the page
    Stretch line;
  };
  const std::vector<Page> pages = {
      {"8", {1, 1, script::NotesOpeningLine(), ansi::kWhite, ansi::kNotChecked}},
      {"Space",
       {1, 10, "in the program by pressing the <Shift> and <PrtSc> keys simultaneously.",
        ansi::kWhite, ansi::kNotChecked}},
      {"x", {32, 1, "DISCLAIMER", ansi::kWhite, ansi::kNotChecked}},
  };
  std::optional<Screen> screen;
  for (const Page& page : pages) {
    SCOPED_TRACE("page after " + page.key);
    Press(page.key);
    screen = WaitForRow(page.line.row, page.line.column, page.line.text);
    ASSERT_TRUE(screen.has_value());
    ExpectStretch(*screen, page.line);
    ExpectStretch(*screen,
                  {1, 24, "[ Press Any Key to Continue ]", ansi::kWhite, ansi::kNotChecked});
  }
  ExpectStretches(
      *screen, {{1, 3, "Calenrow offers no warranty as to accuracy or suitability of this program",
                 ansi::kWhite, ansi::kNotChecked},
                {1, 6, "judgment must always supersede suggestions made by any computer program.",
                 ansi::kWhite, ansi::kNotChecked}});
  Press("Enter");
  ASSERT_TRUE(WaitForMainMenu());
  EXPECT_EQ(LeaveWithF10(), 0);
}

// A refused entry of each kind, typed in a real terminal: the bell, and until
// the next key a note on the bottom row, in yellow, of what was refused and
// what the prompt takes. The module then goes on as usual, back to the menu.
TEST_F(TerminalEndToEnd, ARefusedEntryShowsItsNoteUntilTheNextKey) {
  struct Refusal {
    std::vector<std::string> reach;  // keys pressed to reach the entry
    std::string refused;             // typed, then Enter
    std::string note;
    std::vector<std::string> leave;  // keys, or "=text" for a line typed, back to the menu
  };
  const std::string tally = "Type 0 to 99999, up to 5 characters, then Enter.";
  const std::string aboveZero = "Type a number above 0, then Enter.";
  const std::string zeroOrMore = "Type a number of 0 or more, then Enter.";
  const std::vector<Refusal> refusals = {
      {{"1"}, "abc", "Not accepted: abc. " + tally, {"=q"}},
      {{"1"}, "c", "Not accepted: c. " + tally, {"=q"}},
      {{"3", "1", "1"}, "8 hours", "Not accepted: 8 hours. " + aboveZero, {"=8", "2", "Space"}},
      {{"5", "3"}, "500 ", "Not accepted: 500 then a blank. " + zeroOrMore, {"=2", "Space", "x"}},
      {{"4", "k"},
       "12kg",
       "Not accepted: 12kg. " + aboveZero,
       {"=70", "=250", "=200", "=5", "Space"}},
      {{"6", "f"},
       "64.5",
       "Not accepted: 64.5. Type a whole number from 1 to 32767, then Enter.",
       {"=64", "Space"}},
      {{"7", "1", "1", "1"}, "-5", "Not accepted: -5. " + zeroOrMore, {"=100", "Space"}},
  };
  for (const Refusal& r : refusals) {
    SCOPED_TRACE(r.refused);
    const int bells = Bells();
    for (const std::string& key : r.reach) Press(key);
    TypeLine(r.refused);
    const std::optional<Screen> noted = WaitForRow(25, 1, r.note);
    ASSERT_TRUE(noted.has_value());
    ExpectStretch(*noted, {1, 25, r.note, ansi::kYellow, ansi::kNotChecked});
    EXPECT_TRUE(WaitForBells(bells + 1));
    for (std::size_t i = 0; i < r.leave.size(); ++i) {
      const std::string& step = r.leave[i];
      if (step.starts_with('=')) {
        TypeLine(step.substr(1));
      } else {
        Press(step);
      }
      if (i == 0) {
        ASSERT_TRUE(WaitForRow(25, 1, std::string(kColumns, ' ')));
      }
    }
    ASSERT_TRUE(WaitForMainMenu());
  }
  EXPECT_EQ(LeaveWithF10(), 0);
}

// One patient through both sheets to the summary, back to the menu with Q.
TEST_F(TerminalEndToEnd, IntakeAndOutputTallyOfOnePatientShowsTheSummary) {
  using namespace ansi;
  struct Volume {
    std::string typed;  // empty: Enter alone, which enters 0
    std::string shown;  // columns 55 to 59 of the item's row
  };
  const std::vector<Volume> intake = {{"500", "  500"}, {"", "    0"}, {"200", "  200"},
                                      {"", "    0"},    {"", "    0"}, {"100", "  100"}};
  const std::vector<Volume> output = {{"900", "  900"}, {"", "    0"}, {"", "    0"},
                                      {"50", "   50"},  {"", "    0"}, {"", "    0"},
                                      {"", "    0"}};

  Press("1");
  std::optional<Screen> sheet = WaitForRow(2, 20, "This Intake is on the  1st  Patient.");
  ASSERT_TRUE(sheet.has_value());
  ExpectStretches(*sheet, {{1, 2, "│  INTAKE  │", kWhite, kMagentaBack},
                           {42, 2, " 1st ", kWhite, kRedBack},
                           {20, 6, "Oral Fluids              :", kWhite, kMagentaBack}});

  const auto enterSheet = [&](const std::vector<Volume>& volumes) {
    for (std::size_t item = 0; item < volumes.size(); ++item) {
      SCOPED_TRACE("item " + std::to_string(item + 1));
      TypeLine(volumes[item].typed);
      ASSERT_TRUE(WaitForRow(6 + 2 * static_cast<int>(item), 55, volumes[item].shown));
    }
  };
  enterSheet(intake);
  if (HasFatalFailure()) return;
  sheet = WaitForRow(20, 20, "Sub-Total for Intake     :");
  ASSERT_TRUE(sheet.has_value());
  ExpectStretches(*sheet, {{55, 20, "  800", kWhite, kMagentaBack},
                           {1, 24, "[ Press <C> to <C>orrect, <Q> to Quit, Any Other Key to Do ",
                            kWhite, kNotChecked},
                           {60, 24, "OUTPUT", kWhite, kGreenBack}});

  Press("Space");
  sheet = WaitForRow(2, 20, "This Output is on the  1st  Patient.");
  ASSERT_TRUE(sheet.has_value());
  ExpectStretch(*sheet, {1, 2, "│  OUTPUT  │", kWhite, kGreenBack});
  enterSheet(output);
  if (HasFatalFailure()) return;
  sheet = WaitForRow(22, 20, "Sub-Total for Output     :");
  ASSERT_TRUE(sheet.has_value());
  ExpectStretches(*sheet,
                  {{55, 22, "  950", kWhite, kGreenBack}, {60, 24, "SUMMARY", kYellow, kBlueBack}});

  Press("Space");
  const std::optional<Screen> summary = WaitForRow(2, 24, "SUMMARY SCREEN for Patient # ");
  ASSERT_TRUE(summary.has_value());
  ExpectStretches(
      *summary,
      {{1, 1, "┌" + Repeat("─", 78) + "┐", kLightGrey, kNotChecked},
       {2, 2, Repeat(" ", 22) + "SUMMARY SCREEN for Patient # ", kYellow, kBlueBack},
       {53, 2, " 1 ", kWhite, kRedBack},
       {3, 5, "Sub-Total Fluid INTAKE          :     800", kWhite, kNotChecked},
       {3, 7, "Sub-Total Fluid OUTPUT      (-) :     950", kWhite, kNotChecked},
       {38, 8, "------", kWhite, kNotChecked},
       {3, 9, "Grand Total FLUID BALANCE", kYellow, kNotChecked},
       {38, 9, "  -150", kYellow, kBlueBack},
       {46, 9, "Alert:  Possible Dehydration", kWhite, kMagentaBack},
       {25, 11, " Specific Fluid Considerations ", kRed, kLightGreyBack},
       {3, 13, "Blood In (-) Blood Losses       :     200  (no blood loss)", kWhite, kNotChecked},
       {2, 15, Repeat(" ", 78), kNotChecked, kNotChecked},
       {1, 24, "[ Press <Q> to <Q>uit, Any Other Key for I & O on Pt. # 2 ]─►", kWhite,
        kNotChecked}});
  // The one alert of this patient is the only white-on-magenta text.
  int alertCells = 0;
  for (int row = 1; row <= kRows; ++row) {
    for (int column = 1; column <= kColumns; ++column) {
      alertCells += summary->At(column, row).pen.background == kMagentaBack;
    }
  }
  EXPECT_EQ(alertCells, 28);

  Press("q");
  ASSERT_TRUE(WaitForMainMenu());
  EXPECT_EQ(LeaveWithF10(), 0);
}

}  // namespace

namespace {

TEST_F(TerminalEndToEnd, ChildrensDosageFromTheDosageMenuAndBackToTheMainMenu) {
  using namespace ansi;
  Press("2");
  ASSERT_TRUE(WaitForRow(1, 28, "║   DRUG DOSAGES   ║"));
  Press("3");
  ASSERT_TRUE(WaitForRow(1, 1, "The System of Units for the Child's Height and Weight is:"));
  Press("1");
  ASSERT_TRUE(WaitForRow(1, 1, "Enter Height in Inches: "));
  TypeLine("40");
  ASSERT_TRUE(WaitForRow(1, 1, "Enter Weight in Pounds: "));
  TypeLine("40");
  ASSERT_TRUE(WaitForRow(1, 1, "Enter Usual Adult Dose of Drug in Mg: "));
  TypeLine("500");
  const std::optional<Screen> result = WaitForRow(11, 1, "Child's Dose       :  203 Mg");
  ASSERT_TRUE(result.has_value());
  ExpectStretches(*result,
                  {{1, 1, "Height of Child    :  101.6 cm or 40.00 inches", kWhite, kNotChecked},
                   {1, 3, "Weight of Child    :  18.14 Kg or 40.00 pounds", kWhite, kNotChecked},
                   {1, 5, "Body Surface Area  :  0.702 square meters", kWhite, kNotChecked},
                   {1, 7, "Usual Adult Dose   :  500 Mg", kWhite, kNotChecked},
                   {1, 9, Repeat("─", 78), kBlue, kNotChecked},
                   {1, 24, "[ Press Any Key to Continue ]", kWhite, kNotChecked}});
  EXPECT_EQ(Bells(), 0);

  Press("Space");
  ASSERT_TRUE(WaitForRow(1, 28, "║   DRUG DOSAGES   ║"));
  Press("Escape");
  ASSERT_TRUE(WaitForMainMenu());
  EXPECT_EQ(LeaveWithF10(), 0);
}

TEST_F(TerminalEndToEnd, PoundsAndOuncesConversionAndBackToTheMainMenu) {
  using namespace ansi;
  Press("5");
  ASSERT_TRUE(WaitForRow(1, 24, "│    CONVERSIONS    │"));
  Press("9");
  const std::optional<Screen> entry = WaitForRow(6, 22, " Pounds: ");
  ASSERT_TRUE(entry.has_value());
  // The label's closing blank may be an erase, which a capture shows without colour.
  ExpectStretches(*entry, {{22, 6, " Pounds:", kWhite, kMagentaBack},
                           {22, 9, " Ounces:", kWhite, kNotChecked}});
  TypeLine("7.5");  // not a whole number of pounds: refused in place
  ASSERT_TRUE(WaitForBells(1));
  TypeLine("7");
  ASSERT_TRUE(WaitForScreen(
      [](const Screen& s) { return s.At(22, 9).pen.background == kMagentaBack; }, "ounces asked"));
  TypeLine("8");
  const std::optional<Screen> result = WaitForRow(1, 1, "7 Pounds and 8.00 Ounces = 3402 Grams");
  ASSERT_TRUE(result.has_value());
  EXPECT_EQ(Bells(), 1);
  Press("Space");
  ASSERT_TRUE(WaitForRow(1, 24, "│    CONVERSIONS    │"));
  Press("x");
  ASSERT_TRUE(WaitForMainMenu());
  EXPECT_EQ(LeaveWithF10(), 0);
}

TEST_F(TerminalEndToEnd, StandardFlowRateOfAVolumeOverHours) {
  using namespace ansi;
  Press("3");
  ASSERT_TRUE(WaitForRow(1, 1, "Choose Type of FLOW RATE:"));
  Press("1");
  ASSERT_TRUE(WaitForRow(1, 1, "What is the VOLUME of I.V. fluid in milliliters?"));
  Press("1");
  ASSERT_TRUE(WaitForRow(1, 1, "What is the TIME SPAN of the infusion in hours? "));
  TypeLine("8");
  const std::optional<Screen> dropFactor = WaitForRow(6, 14, "<1>  10  gtt/ml  [ Travenol ]");
  ASSERT_TRUE(dropFactor.has_value());
  ExpectStretch(*dropFactor, {4, 3, "│ Note:  Check package literature.", kLightGrey, kNotChecked});
  Press("x");  // not a choice
  ASSERT_TRUE(WaitForBells(1));
  Press("2");
  const std::optional<Screen> result = WaitForRow(9, 1, "Flow Rate                   :  125 ml/hr");
  ASSERT_TRUE(result.has_value());
  ExpectStretches(*result,
                  {{1, 1, "Volume of I.V. Fluid        :  1000 milliliters", kWhite, kNotChecked},
                   {1, 3, "Time Span of Infusion       :  8.00 Hours", kWhite, kNotChecked},
                   {1, 5, "Drop Factor                 :  15 gtt/ml", kWhite, kNotChecked},
                   {1, 7, Repeat("─", 78), kBlue, kNotChecked},
                   {1, 11, "Number of Drops Per Minute  :  31 gtt/min", kWhite, kNotChecked}});
  EXPECT_EQ(Bells(), 1);
  Press("Space");
  ASSERT_TRUE(WaitForMainMenu());
  EXPECT_EQ(LeaveWithF10(), 0);
}

TEST_F(TerminalEndToEnd, EnteralFeedingWithItsPreparationLine) {
  using namespace ansi;
  Press("7");
  ASSERT_TRUE(WaitForRow(1, 1, "Choose Category of Supplemental / Tube Feeding:"));
  Press("3");
  ASSERT_TRUE(WaitForRow(1, 1, "Indicate Desired Concentration of Supplement / Feeding:"));
  Press("3");
  const std::optional<Screen> method = WaitForRow(5, 1, "To calculate CALORIES");
  ASSERT_TRUE(method.has_value());
  ExpectStretches(
      *method, {{1, 1, "► To Prepare 2/3 Strength, Add 120 ml Water to one 240 ml Can of Liquid ◄",
                 kWhite, kRedBack},
                {1, 3, Repeat("-", 78), kLightGrey, kNotChecked}});
  Press("1");
  ASSERT_TRUE(WaitForRow(1, 1, "Enter FLOW RATE that Feeding is to Run (in ml/hr): "));
  TypeLine("60");
  const std::optional<Screen> result =
      WaitForRow(11, 1, "Calories Per 24 Hours            :  1440");
  ASSERT_TRUE(result.has_value());
  ExpectStretches(*result,
                  {{1, 1, "Calorie Content of Stock Liquid  :  1.5 cal/ml", kWhite, kNotChecked},
                   {1, 7, "Volume Per 24 Hours              :  1440 ml", kWhite, kNotChecked},
                   {1, 24, "[ Press Any Key to Return to Main Menu ]", kWhite, kNotChecked}});
  EXPECT_EQ(Bells(), 0);
  Press("Space");
  ASSERT_TRUE(WaitForMainMenu());
  EXPECT_EQ(LeaveWithF10(), 0);
}

// The program under each common terminal's TERM, with the key sequences that
// terminal sends, in a UTF-8 locale and in the C locale (box drawing in ASCII).
struct TerminalKind {
  const char* term;
  const char* f1;        // rings at the main menu
  const char* home;      // answers "[ Press Any Key to Continue ]"
  const char* up;        // not a choice of the conversions menu: back to the main menu
  const char* shiftF10;  // rings at the main menu: only F10 alone leaves
  const char* f10;
};

constexpr TerminalKind kTerminalKinds[] = {
    {"xterm-256color", "\x1bOP", "\x1b[H", "\x1b[A", "\x1b[21;2~", "\x1b[21~"},
    {"screen-256color", "\x1bOP", "\x1b[1~", "\x1b[A", "\x1b[21;2~", "\x1b[21~"},
    {"tmux-256color", "\x1bOP", "\x1b[1~", "\x1b[A", "\x1b[21;2~", "\x1b[21~"},
    {"linux", "\x1b[[A", "\x1b[1~", "\x1b[A", "\x1b[34~", "\x1b[21~"},
    {"vt220", "\x1bOP", "\x1b[1~", "\x1b[A", "\x1b[34~", "\x1b[21~"},
    {"rxvt-unicode", "\x1b[11~", "\x1b[7~", "\x1b[A", "\x1b[21$", "\x1b[21~"},
};

struct Compatibility {
  TerminalKind kind;
  bool utf8;
};

// How a case is named in test output (its bytes would include padding).
void PrintTo(const Compatibility& c, std::ostream* out) {
  *out << c.kind.term << (c.utf8 ? " in UTF-8" : " in the C locale");
}

std::vector<Compatibility> CompatibilityTable() {
  std::vector<Compatibility> table;
  for (const TerminalKind& kind : kTerminalKinds) {
    table.push_back({kind, true});
    table.push_back({kind, false});
  }
  return table;
}

class TerminalCompatibility : public TerminalEndToEnd,
                              public ::testing::WithParamInterface<Compatibility> {
 protected:
  std::string PaneEnvironment() const override {
    const char* locale = GetParam().utf8 ? "C.UTF-8" : "C";
    return std::string("TERM=") + GetParam().kind.term + " LANG=" + locale + " LC_ALL=" + locale +
           " ";
  }
};

TEST_P(TerminalCompatibility, MainMenuAndAConversion) {
  const TerminalKind& kind = GetParam().kind;
  const bool utf8 = GetParam().utf8;
  const std::optional<Screen> menu = WaitForMainMenu();
  ASSERT_TRUE(menu.has_value());
  ExpectMainMenu(*menu, utf8);

  SendBytes(kind.f1);
  ASSERT_TRUE(WaitForBells(1));
  SendBytes(kind.shiftF10);
  ASSERT_TRUE(WaitForBells(2));

  Press("5");
  ASSERT_TRUE(WaitForRow(1, 24, utf8 ? "│    CONVERSIONS    │" : "|    CONVERSIONS    |"));
  Press("1");
  ASSERT_TRUE(WaitForRow(1, 1, "Enter degrees Fahrenheit: "));
  TypeLine("98.6");
  ASSERT_TRUE(WaitForRow(1, 1, "98.60 degrees Fahrenheit = 37.00 degrees Celsius"));
  SendBytes(kind.home);
  ASSERT_TRUE(WaitForRow(1, 24, utf8 ? "│    CONVERSIONS    │" : "|    CONVERSIONS    |"));
  SendBytes(kind.up);
  ASSERT_TRUE(WaitForMainMenu());
  EXPECT_EQ(Bells(), 2);

  EXPECT_EQ(LeaveWithF10(kind.f10), 0);
}

INSTANTIATE_TEST_SUITE_P(, TerminalCompatibility, ::testing::ValuesIn(CompatibilityTable()),
                         [](const ::testing::TestParamInfo<Compatibility>& info) {
                           std::string name = info.param.kind.term;
                           for (char& c : name) {
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           }
                           return name + (info.param.utf8 ? "_utf8" : "_c_locale");
                         });

}  // namespace
