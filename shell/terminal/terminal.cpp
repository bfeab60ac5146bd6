// The terminal back end, on termios and ANSI escape sequences.
//
// The device owns the terminal from Open until it is destroyed: raw mode, the
// alternate screen, autowrap off, and the window grown to 80x25 if it was
// smaller and the terminal would. Whatever ends the program (F10, any signal
// that would end it, a crash, a hang-up) puts the terminal back as it was
// found, and so does a stop. Once the terminal has been given back, nothing
// more is written to it until the program takes it again and draws the whole
// screen anew. Signal handlers only restore the terminal or raise a flag and
// wake the key wait through a self-pipe; repaints happen in the wait loop.
#include "shell/terminal/terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>

#include "shell/encoding/key_decoder.h"
#include "shell/terminal/screen_writer.h"

#ifdef __linux__
#include <linux/kd.h>
#endif

namespace terminal {
namespace {

using screen_writer::Glyphs;

// Autowrap off (writing the last column must not scroll), cursor shown.
constexpr std::string_view kScreenModes = "\x1b[?7l\x1b[?25h";
// Alternate screen on (the user's screen comes back untouched at exit), then
// the modes.
constexpr std::string_view kEnterScreen = "\x1b[?1049h\x1b[?7l\x1b[?25h";
static_assert(kEnterScreen.ends_with(kScreenModes));
// Attributes reset, cursor shown, autowrap on, alternate screen left.
constexpr std::string_view kLeaveScreen = "\x1b[0m\x1b[?25h\x1b[?7h\x1b[?1049l";

// How long start-up waits for the terminal to grow the window when asked.
constexpr int kGrowWaitMs = 200;

// How long a signal handler waits, at most, for a terminal that has stopped
// reading to take the sequences that put it back: a terminal that is stuck
// must not keep a signal from ending the program.
constexpr int kSignalRestoreWaitMs = 1000;

// Signals whose default action ends the program, besides the crashes and the
// real-time signals: asked for (SIGTERM, a hang-up, SIGINT and SIGQUIT from
// outside, as Ctrl-C and Ctrl-\ are keys here), sent by the system (a
// processor-time or file-size limit, a timer, a power failure, ready input)
// or by anyone with kill. Each puts the terminal back and then ends the
// program by the same signal, so the shell sees the true cause.
constexpr int kEndSignals[] = {
    SIGTERM,   SIGHUP,  SIGINT,  SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM,
    SIGVTALRM, SIGPROF, SIGXCPU, SIGXFSZ, SIGTRAP, SIGSYS,  SIGIO,
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
#ifdef SIGPWR
    SIGPWR,
#endif
#ifdef SIGEMT
    SIGEMT,
#endif
#ifdef SIGLOST
    SIGLOST,
#endif
};
constexpr int kCrashSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

// What the signal handlers need, set up before they are installed.
int inputFd = -1;
int outputFd = -1;
bool ownsFd = false;  // /dev/tty was opened here, rather than standard input used
termios foundSettings{};
termios rawSettings{};     // the settings the program set, to tell when someone else changed them
int foundOutputFlags = 0;  // the output's file status flags, as found
bool onVirtualConsole = false;
volatile std::sig_atomic_t terminalTaken = 0;  // raw mode and alternate screen in force
volatile std::sig_atomic_t resizeRequested = 0;
volatile std::sig_atomic_t resumeRequested = 0;
int wakeRead = -1;  // the self-pipe that wakes the key wait when a signal arrives
int wakeWrite = -1;

struct sigaction previousActions[NSIG];
bool actionSaved[NSIG] = {};

// The window-size request that puts the window back to the size the program
// found, once it has grown it; made ready beforehand for the signal handlers.
char shrinkBack[32];
volatile std::sig_atomic_t shrinkBackLength = 0;

void StopSound() {
#ifdef __linux__
  if (onVirtualConsole) ioctl(outputFd, KIOCSOUND, 0);
#endif
}

// The steady clock in milliseconds, read in a way that is safe in a signal
// handler.
std::int64_t MonotonicMs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return std::int64_t{now.tv_sec} * 1000 + now.tv_nsec / 1000000;
}

// Writes the bytes that put the terminal back, waiting for room while the
// terminal takes them: for `waitMs` at most, or as long as it takes when that
// is negative. Async-signal-safe.
void WriteToRestore(const char* bytes, std::size_t size, int waitMs) {
  const std::int64_t end = MonotonicMs() + waitMs;
  while (size > 0) {
    const ssize_t written = write(outputFd, bytes, size);
    if (written > 0) {
      bytes += written;
      size -= static_cast<std::size_t>(written);
    } else if (written < 0 && errno == EAGAIN) {
      int timeoutMs = -1;
      if (waitMs >= 0) {
        const std::int64_t left = end - MonotonicMs();
        if (left <= 0) return;
        timeoutMs = static_cast<int>(left);
      }
      pollfd room{outputFd, POLLOUT, 0};
      poll(&room, 1, timeoutMs);
    } else if (written == 0 || errno != EINTR) {
      return;  // the terminal is gone
    }
  }
}

// Why the terminal is given back.
enum class GiveBack {
  kAtExit,    // the program ends by itself: whatever it wrote still goes out
  kOnSignal,  // a signal ends it
  kForStop,   // it stops, and takes the terminal again when it continues
};

// While the program holds the terminal, writing to it never blocks (see
// WriteAll).
void OutputNeverBlocks() { fcntl(outputFd, F_SETFL, foundOutputFlags | O_NONBLOCK); }

// Async-signal-safe: tcflush(), write(), poll(), fcntl() and tcsetattr() only.
// On a signal, output still queued for the terminal (a frame cut short, bells)
// is thrown away, so the sequences that leave the alternate screen go out at
// once even when the terminal is slow or not reading, and nothing of the
// program's drawing follows them. When the program ends (rather than stops),
// a window it grew goes back to its first size.
void RestoreTerminal(GiveBack why) {
  if (!terminalTaken) return;
  terminalTaken = 0;
  StopSound();
  const int waitMs = why == GiveBack::kAtExit ? -1 : kSignalRestoreWaitMs;
  if (why != GiveBack::kAtExit) tcflush(outputFd, TCOFLUSH);
  if (why != GiveBack::kForStop && shrinkBackLength > 0) {
    WriteToRestore(shrinkBack, static_cast<std::size_t>(shrinkBackLength), waitMs);
  }
  WriteToRestore(kLeaveScreen.data(), kLeaveScreen.size(), waitMs);
  fcntl(outputFd, F_SETFL, foundOutputFlags);
  tcsetattr(inputFd, TCSANOW, &foundSettings);
}

void RestoreTerminalAtExit() { RestoreTerminal(GiveBack::kAtExit); }

void Wake() {
  const int savedErrno = errno;
  [[maybe_unused]] const ssize_t ignored = write(wakeWrite, "", 1);
  errno = savedErrno;
}

// Restores the terminal, then lets the signal do what it would have done.
void OnEndSignal(int number) {
  const int savedErrno = errno;
  RestoreTerminal(GiveBack::kOnSignal);
  signal(number, SIG_DFL);
  raise(number);  // pending until this handler returns, as the signal is blocked here
  errno = savedErrno;
}

// The program writes only to its terminal and to its own self-pipe, so a
// broken pipe can only mean that the terminal went away: it ends as when a
// read or a write finds the terminal gone, with status 1.
void OnBrokenPipe(int) {
  RestoreTerminal(GiveBack::kOnSignal);
  _exit(1);
}

void SetHandler(int number, void (*handler)(int));

// Ctrl-Z cannot stop the program (ISIG is off), but `kill -TSTP` can: the
// terminal is put back first, and taken again when the program continues. In
// an orphaned process group the stop is discarded and the program goes on at
// once, taking the terminal again just the same.
void OnStop(int) {
  const int savedErrno = errno;
  RestoreTerminal(GiveBack::kForStop);
  signal(SIGTSTP, SIG_DFL);
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, SIGTSTP);
  sigprocmask(SIG_UNBLOCK, &stop, nullptr);
  raise(SIGTSTP);  // the process stops here until SIGCONT
  SetHandler(SIGTSTP, OnStop);
  resumeRequested = 1;
  Wake();
  errno = savedErrno;
}

// Continued, whatever stopped the program (SIGTSTP, or SIGSTOP, which cannot
// be caught): the wait loop takes the terminal again as needed and draws the
// whole screen anew.
void OnContinue(int) {
  resumeRequested = 1;
  Wake();
}

void OnResize(int) {
  resizeRequested = 1;
  Wake();
}

// Every other signal waits while a handler runs, so no two handlers ever
// interleave. There is no SA_RESTART: a write that a signal interrupts comes
// back, so that what is left of a frame can be dropped once the terminal has
// been given back, rather than written on the user's screen.
void SetHandler(int number, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigfillset(&action.sa_mask);
  action.sa_flags = 0;
  sigaction(number, &action, nullptr);
}

// Keeps the action in force when the program started, for RemoveHandlers.
void SaveAction(int number) {
  sigaction(number, nullptr, &previousActions[number]);
  actionSaved[number] = true;
}

// A signal that was ignored when the program started (nohup, a background
// job) stays ignored.
void HandleUnlessIgnored(int number, void (*handler)(int)) {
  SaveAction(number);
  if (previousActions[number].sa_handler != SIG_IGN) SetHandler(number, handler);
}

void HandleAlways(int number, void (*handler)(int)) {
  SaveAction(number);
  SetHandler(number, handler);
}

void InstallHandlers() {
  for (const int number : kEndSignals) HandleUnlessIgnored(number, OnEndSignal);
  for (int number = SIGRTMIN; number <= SIGRTMAX; ++number) {
    HandleUnlessIgnored(number, OnEndSignal);
  }
  HandleUnlessIgnored(SIGPIPE, OnBrokenPipe);
  for (const int number : kCrashSignals) HandleAlways(number, OnEndSignal);
  HandleAlways(SIGTSTP, OnStop);
  HandleAlways(SIGCONT, OnContinue);
  HandleAlways(SIGWINCH, OnResize);
}

void RemoveHandlers() {
  for (int number = 1; number < NSIG; ++number) {
    if (actionSaved[number]) sigaction(number, &previousActions[number], nullptr);
    actionSaved[number] = false;
  }
}

// The terminal's settings for the program: every key arrives as its bytes, at
// once, and output goes out exactly as written.
termios RawSettings(const termios& found) {
  termios raw = found;
  raw.c_iflag &= ~IXON;    // Ctrl-S and Ctrl-Q are keys, not flow control
  raw.c_iflag &= ~ICRNL;   // Enter arrives as CR, Ctrl-J as LF
  raw.c_iflag &= ~INLCR;   // LF is not turned into CR
  raw.c_iflag &= ~IGNCR;   // CR is not dropped
  raw.c_iflag &= ~BRKINT;  // a break does not interrupt the program
  raw.c_iflag &= ~ISTRIP;  // the eighth bit of typed UTF-8 is kept
  raw.c_iflag &= ~INPCK;   // no parity checking
  raw.c_oflag &= ~OPOST;   // no output translation: LF moves down only
  raw.c_lflag &= ~ECHO;    // keys are not echoed; the program draws what it wants
  raw.c_lflag &= ~ICANON;  // keys arrive one by one, not a line at a time
  raw.c_lflag &= ~ISIG;    // Ctrl-C, Ctrl-Z, Ctrl-\ are keys, never signals
  raw.c_lflag &= ~IEXTEN;  // Ctrl-V and Ctrl-O are keys
  raw.c_cflag |= CS8;      // eight-bit characters
  raw.c_cc[VMIN] = 1;      // a read returns as soon as one byte is there
  raw.c_cc[VTIME] = 0;     // and waits with no timer of its own
  return raw;
}

// Raw mode, and output that never blocks. The settings in force now are the
// ones put back when the terminal is given back.
bool TakeTerminal() {
  if (tcgetattr(inputFd, &foundSettings) != 0) return false;
  rawSettings = RawSettings(foundSettings);
  if (tcsetattr(inputFd, TCSANOW, &rawSettings) != 0) return false;
  OutputNeverBlocks();
  terminalTaken = 1;
  return true;
}

bool SameSettings(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
         a.c_lflag == b.c_lflag && std::equal(a.c_cc, a.c_cc + NCCS, b.c_cc);
}

// Whether the settings in force are still the program's own. A stop the
// program cannot catch (SIGSTOP) leaves them in force, and a shell that takes
// the terminal back meanwhile puts its own settings in their place.
bool StillRaw() {
  termios now{};
  return tcgetattr(inputFd, &now) != 0 || SameSettings(now, rawSettings);
}

std::int64_t NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// The terminal is gone (hung up, closed): there is nobody to show anything to.
[[noreturn]] void TerminalGone() {
  RestoreTerminal(GiveBack::kAtExit);
  std::exit(1);
}

// Writes to the terminal while the program holds it. Once a stop, a hang-up or
// a signal to end has given the terminal back, the rest is dropped: it would
// land on the user's own screen. Signals are held from the check to the write,
// so none can give the terminal back in between; as the output never blocks,
// they are held for an instant only, and the wait for room is in poll(), which
// any signal interrupts.
void WriteAll(std::string_view bytes) {
  sigset_t allSignals;
  sigfillset(&allSignals);
  while (!bytes.empty()) {
    sigset_t previous;
    sigprocmask(SIG_BLOCK, &allSignals, &previous);
    const bool taken = terminalTaken != 0;
    const ssize_t written = taken ? write(outputFd, bytes.data(), bytes.size()) : 0;
    const int error = errno;
    sigprocmask(SIG_SETMASK, &previous, nullptr);
    if (!taken) return;
    if (written > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(written));
    } else if (written < 0 && error == EAGAIN) {
      pollfd room{outputFd, POLLOUT, 0};
      poll(&room, 1, -1);
    } else if (written < 0 && error != EINTR) {
      TerminalGone();
    }
  }
}

void DrainWakePipe() {
  char bytes[64];
  while (read(wakeRead, bytes, sizeof bytes) > 0) {
  }
}

std::optional<winsize> WindowSize() {
  winsize size{};
  if (ioctl(outputFd, TIOCGWINSZ, &size) != 0 || size.ws_col == 0 || size.ws_row == 0) {
    return std::nullopt;
  }
  return size;
}

bool TooSmall(const winsize& size) {
  return size.ws_col < console::kColumns || size.ws_row < console::kRows;
}

bool SameSize(const winsize& a, const winsize& b) {
  return a.ws_col == b.ws_col && a.ws_row == b.ws_row;
}

// xterm's window manipulation: resize the text area to this many rows and
// columns.
std::string WindowSizeRequest(int columns, int rows) {
  return "\x1b[8;" + std::to_string(rows) + ';' + std::to_string(columns) + 't';
}

// Waits on the self-pipe until a resize is signalled or the time is up.
void WaitForResize(int milliseconds) {
  const std::int64_t end = NowMs() + milliseconds;
  for (std::int64_t left = milliseconds; !resizeRequested && left > 0; left = end - NowMs()) {
    pollfd wake{wakeRead, POLLIN, 0};
    if (poll(&wake, 1, static_cast<int>(left)) > 0) DrainWakePipe();
  }
}

// Closes what Open opened.
void Release() {
  if (wakeRead >= 0) close(wakeRead);
  if (wakeWrite >= 0) close(wakeWrite);
  if (ownsFd) close(inputFd);
  inputFd = outputFd = wakeRead = wakeWrite = -1;
  ownsFd = false;
}

// The character set the user's terminal expects, named by the locale variables
// in the order the C library reads them for LC_CTYPE. They are read directly
// rather than through setlocale(): loading the locale tables would cost more
// memory than the rest of the program, only to answer this one question.
bool IsUtf8Locale() {
  const char* name = nullptr;
  for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    name = std::getenv(variable);
    if (name != nullptr && *name != '\0') break;
  }
  if (name == nullptr) return false;
  std::string lower(name);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return lower.find("utf-8") != std::string::npos || lower.find("utf8") != std::string::npos;
}

// A descriptor of its own for the controlling terminal, whose file status
// flags (the output that never blocks) concern the program alone.
int OpenControllingTerminal() { return open("/dev/tty", O_RDWR | O_CLOEXEC | O_NOCTTY); }

// Started by setsid with a terminal on standard input and output, the program
// leads a session that has no controlling terminal, and the kernel would never
// tell it of a change of window size. Such a session leader makes the
// terminal its controlling one. The 0 asks only for a terminal that is no
// session's: one that is another session's is never taken from it, whatever
// the program's privileges.
bool BecomeControllingTerminal(int fd) {
  return getsid(0) == getpid() && ioctl(fd, TIOCSCTTY, 0) == 0;
}

class TerminalDevice final : public console::Device {
 public:
  explicit TerminalDevice(Glyphs glyphs) : writer_(glyphs) {}
  ~TerminalDevice() override;

  void Present(const console::Frame& frame) override;
  std::optional<console::Key> ReadKey(bool wait) override;
  void Bell() override;
  void StartTone(int hertz) override;
  void StopTone() override;
  void Pause(int milliseconds) override;
  void SetMainMenuWaiting(bool waiting) override { mainMenuWaiting_ = waiting; }

  // Grows a window that is too small if the terminal will, then serves the
  // start-up size check like a resize.
  void Start();

 private:
  void AskToGrow(const winsize& first);
  void ServeSignals();
  void CheckSize();
  void FlushBells();
  std::optional<console::Key> NextKey(std::int64_t nowMs);
  bool WaitForInput(int timeoutMs);

  screen_writer::ScreenWriter writer_;
  keys::KeyDecoder decoder_;
  console::Frame last_{};
  bool haveFrame_ = false;
  bool tooSmall_ = false;
  bool mainMenuWaiting_ = false;
  winsize grownTo_{};  // the size the window was grown to, while shrinkBack is ready
  int bells_ = 0;
};

TerminalDevice::~TerminalDevice() {
  FlushBells();
  RestoreTerminal(GiveBack::kAtExit);
  RemoveHandlers();
  Release();
}

void TerminalDevice::Present(const console::Frame& frame) {
  ServeSignals();
  last_ = frame;
  haveFrame_ = true;
  std::string bytes = tooSmall_ ? std::string() : writer_.Update(frame, frame.attribute);
  bytes.append(static_cast<std::size_t>(bells_), '\a');
  bells_ = 0;
  WriteAll(bytes);
}

void TerminalDevice::Start() {
  if (const std::optional<winsize> first = WindowSize(); first && TooSmall(*first)) {
    AskToGrow(*first);
  }
  resizeRequested = 1;
}

// Most terminals open at 80x24, a row short. Many (xterm, those built on VTE,
// Konsole) grow the window when asked; others ignore the request, and then the
// notice asks the user. The SIGWINCH a granted request brings is waited for a
// short while only. A window that is wide enough but short keeps its width.
void TerminalDevice::AskToGrow(const winsize& first) {
  WriteAll(WindowSizeRequest(std::max<int>(first.ws_col, console::kColumns),
                             std::max<int>(first.ws_row, console::kRows)));
  WaitForResize(kGrowWaitMs);
  const std::optional<winsize> grown = WindowSize();
  if (!grown || SameSize(*grown, first)) return;
  grownTo_ = *grown;
  const std::string back = WindowSizeRequest(first.ws_col, first.ws_row);
  if (back.size() > sizeof shrinkBack) return;
  std::memcpy(shrinkBack, back.data(), back.size());
  shrinkBackLength = static_cast<std::sig_atomic_t>(back.size());
}

// While the notice hides the screen, a key typed blind could answer a prompt
// the user cannot see: each is refused with the bell. Only F10 at the main
// menu still ends the program.
std::optional<console::Key> TerminalDevice::NextKey(std::int64_t nowMs) {
  while (const std::optional<console::Key> key = decoder_.Next(nowMs)) {
    if (!tooSmall_) return key;
    if (mainMenuWaiting_ && *key == console::Key{0, console::scan::F10}) return key;
    WriteAll("\a");
  }
  return std::nullopt;
}

// The next key: decoded from bytes already read, or waited for in poll() on the
// terminal and the self-pipe, with a timeout only while the decoder holds an
// Escape or an unfinished sequence that must be settled in time.
std::optional<console::Key> TerminalDevice::ReadKey(bool wait) {
  for (;;) {
    ServeSignals();
    const std::int64_t now = NowMs();
    if (auto key = NextKey(now)) return key;
    int timeoutMs = -1;
    if (!wait) {
      timeoutMs = 0;
    } else if (const auto deadline = decoder_.Deadline()) {
      // At least a millisecond, so a deadline that has just been reached can
      // never turn this loop into a spin.
      timeoutMs = static_cast<int>(std::clamp<std::int64_t>(*deadline - now, 1, INT_MAX));
    }
    if (!WaitForInput(timeoutMs) && !wait) return NextKey(NowMs());
  }
}

// Polls once; true when bytes came in or a signal needs serving.
bool TerminalDevice::WaitForInput(int timeoutMs) {
  pollfd fds[2] = {{inputFd, POLLIN, 0}, {wakeRead, POLLIN, 0}};
  const int ready = poll(fds, 2, timeoutMs);
  if (ready < 0) {
    if (errno == EINTR || errno == EAGAIN) return true;
    TerminalGone();
  }
  bool happened = false;
  if (fds[1].revents & POLLIN) {
    DrainWakePipe();
    happened = true;
  }
  if (fds[0].revents & POLLIN) {
    char bytes[256];
    const ssize_t count = read(inputFd, bytes, sizeof bytes);
    if (count > 0) {
      decoder_.Feed(std::string_view(bytes, static_cast<std::size_t>(count)), NowMs());
      return true;
    }
    // End of file or EIO: the terminal hung up.
    if (count == 0 || (errno != EINTR && errno != EAGAIN)) TerminalGone();
    return true;
  }
  if (fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) TerminalGone();
  return happened;
}

// A bell sounds after whatever was drawn before it, so it goes out with the
// next frame. The console presents a frame before every wait for a key, every
// pause and the exit, so no bell waits longer than the drawing does.
void TerminalDevice::Bell() { ++bells_; }

void TerminalDevice::FlushBells() {
  if (bells_ == 0) return;
  const std::string bytes(static_cast<std::size_t>(bells_), '\a');
  bells_ = 0;
  WriteAll(bytes);
}

// The Linux console has a speaker tone of its own, set by the tick count of
// the 1193180 Hz timer; anything else gets the bell.
void TerminalDevice::StartTone(int hertz) {
#ifdef __linux__
  if (onVirtualConsole) {
    if (hertz > 18) ioctl(outputFd, KIOCSOUND, 1193180 / hertz);
    return;
  }
#endif
  Bell();
}

void TerminalDevice::StopTone() { StopSound(); }

// Waits on the self-pipe only: keys typed meanwhile stay in the terminal for
// the next read, and a resize is still drawn.
void TerminalDevice::Pause(int milliseconds) {
  const std::int64_t end = NowMs() + milliseconds;
  for (std::int64_t left = milliseconds; left > 0; left = end - NowMs()) {
    pollfd wake{wakeRead, POLLIN, 0};
    if (poll(&wake, 1, static_cast<int>(left)) > 0) DrainWakePipe();
    ServeSignals();
  }
}

// After a stop, the terminal is taken again: after SIGTSTP the program gave it
// back, and after SIGSTOP whoever had it meanwhile may have put their own
// settings in force. Either way someone else may have written on the screen
// or changed its modes, so the modes are set again and the whole screen is
// drawn anew from the frame. A descriptor shared with the shell (standard
// output) may have been made to block again meanwhile.
void TerminalDevice::ServeSignals() {
  if (resumeRequested) {
    resumeRequested = 0;
    if (!terminalTaken || !StillRaw()) {
      if (TakeTerminal()) WriteAll(kEnterScreen);
    } else {
      OutputNeverBlocks();
      WriteAll(kScreenModes);
    }
    resizeRequested = 1;
  }
  if (resizeRequested) {
    resizeRequested = 0;
    CheckSize();
  }
}

// Smaller than 80x25, the screen cannot be shown: a notice asks for more room
// until there is. Larger, the screen sits at the top left. Once the user has
// sized a grown window otherwise, it is left as the user made it at exit.
void TerminalDevice::CheckSize() {
  const std::optional<winsize> size = WindowSize();
  if (size && shrinkBackLength > 0 && !SameSize(*size, grownTo_)) shrinkBackLength = 0;
  tooSmall_ = size && TooSmall(*size);
  writer_.Invalidate();
  if (tooSmall_) {
    WriteAll(
        std::string("\x1b[0m\x1b[2J\x1b[HPlease make this window\r\nat least 80 x 25 (it is ") +
        std::to_string(size->ws_col) + " x " + std::to_string(size->ws_row) + ")");
  } else if (haveFrame_) {
    WriteAll(writer_.Update(last_, last_.attribute));
  }
}

}  // namespace

std::unique_ptr<console::Device> Open(std::string& error) {
  if (inputFd >= 0) {
    error = "the terminal is already open";
    return nullptr;
  }
  // TERM=dumb is what an editor's shell buffer and other plain-text terminals
  // announce: they cannot position the cursor and would show the escape
  // sequences as text. An unset TERM is taken for an ANSI terminal.
  if (const char* term = std::getenv("TERM"); term != nullptr && std::strcmp(term, "dumb") == 0) {
    error = "needs a terminal window that can position the cursor (TERM is dumb)";
    return nullptr;
  }
  // The controlling terminal is the one to run in, whatever standard input and
  // output were redirected to.
  int fd = OpenControllingTerminal();
  if (fd < 0 && isatty(STDOUT_FILENO) && BecomeControllingTerminal(STDOUT_FILENO)) {
    fd = OpenControllingTerminal();
  }
  if (fd >= 0) {
    inputFd = outputFd = fd;
    ownsFd = true;
  } else if (isatty(STDOUT_FILENO)) {
    inputFd = STDIN_FILENO;
    outputFd = STDOUT_FILENO;
    ownsFd = false;
  } else {
    error = "needs a terminal window (there is no terminal to show its screen in)";
    return nullptr;
  }
  int wake[2];
  if (pipe2(wake, O_CLOEXEC | O_NONBLOCK) != 0) {
    error = std::string("cannot make a pipe: ") + std::strerror(errno);
    Release();
    return nullptr;
  }
  wakeRead = wake[0];
  wakeWrite = wake[1];
#ifdef __linux__
  int keyboardType = 0;
  onVirtualConsole = ioctl(outputFd, KDGKBTYPE, &keyboardType) == 0;
#endif
  const Glyphs glyphs = IsUtf8Locale() ? Glyphs::Utf8 : Glyphs::Ascii;
  foundOutputFlags = std::max(fcntl(outputFd, F_GETFL), 0);

  InstallHandlers();
  // Anything that leaves through exit() rather than through the device's
  // destruction still gets its terminal back.
  static const bool atExitSet = std::atexit(RestoreTerminalAtExit) == 0;
  (void)atExitSet;
  if (!TakeTerminal()) {
    error = std::string("cannot set up the terminal: ") + std::strerror(errno);
    RemoveHandlers();
    Release();
    return nullptr;
  }
  WriteAll(kEnterScreen);
  auto device = std::make_unique<TerminalDevice>(glyphs);
  device->Start();
  return device;
}

}  // namespace terminal
