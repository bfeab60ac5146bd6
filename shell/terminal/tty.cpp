// The terminal's descriptor, termios settings and window size, on termios and
// ANSI escape sequences.
#include "shell/terminal/tty.h"

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "shell/kit/console.h"

#ifdef __linux__
#include <linux/kd.h>
#endif

namespace terminal::tty {
namespace {

// Attributes reset, cursor shown, autowrap on, alternate screen left.
constexpr std::string_view kLeaveScreen = "\x1b[0m\x1b[?25h\x1b[?7h\x1b[?1049l";

// How long a signal handler waits, at most, for a terminal that has stopped
// reading to take the sequences that put it back: a terminal that is stuck
// must not keep a signal from ending the program.
constexpr int kSignalRestoreWaitMs = 1000;

// What the signal handlers need, set up before they are installed.
int inputFd = -1;
int outputFd = -1;
bool ownsFd = false;  // /dev/tty was opened here, rather than standard input used
termios foundSettings{};
termios rawSettings{};     // the settings the program set, to tell when someone else changed them
int foundOutputFlags = 0;  // the output's file status flags, as found
bool onVirtualConsole = false;
volatile std::sig_atomic_t terminalTaken = 0;  // raw mode and alternate screen in force

// The window-size request that puts the window back to the size the program
// found, once it has grown it.
char shrinkBack[32];
volatile std::sig_atomic_t shrinkBackLength = 0;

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

bool SameSettings(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
         a.c_lflag == b.c_lflag && std::equal(a.c_cc, a.c_cc + NCCS, b.c_cc);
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

}  // namespace

bool Find(std::string& error) {
  if (inputFd >= 0) {
    error = "the terminal is already open";
    return false;
  }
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
    return false;
  }
#ifdef __linux__
  int keyboardType = 0;
  onVirtualConsole = ioctl(outputFd, KDGKBTYPE, &keyboardType) == 0;
#endif
  foundOutputFlags = std::max(fcntl(outputFd, F_GETFL), 0);
  return true;
}

void Close() {
  if (ownsFd) close(inputFd);
  inputFd = outputFd = -1;
  ownsFd = false;
}

int InputFd() { return inputFd; }

// The locale variables in the order the C library reads them for LC_CTYPE.
// They are read directly rather than through setlocale(): loading the locale
// tables would cost more memory than the rest of the program, only to answer
// this one question.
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

bool Take() {
  if (tcgetattr(inputFd, &foundSettings) != 0) return false;
  rawSettings = RawSettings(foundSettings);
  if (tcsetattr(inputFd, TCSANOW, &rawSettings) != 0) return false;
  OutputNeverBlocks();
  terminalTaken = 1;
  return true;
}

bool Taken() { return terminalTaken != 0; }

bool StillRaw() {
  termios now{};
  return tcgetattr(inputFd, &now) != 0 || SameSettings(now, rawSettings);
}

void OutputNeverBlocks() { fcntl(outputFd, F_SETFL, foundOutputFlags | O_NONBLOCK); }

// tcflush(), write(), poll(), fcntl(), ioctl() and tcsetattr() only. On a
// signal, output still queued for the terminal (a frame cut short, bells) is
// thrown away, so the sequences that leave the alternate screen go out at once
// even when the terminal is slow or not reading, and nothing of the program's
// drawing follows them. When the program ends (rather than stops), a window it
// grew goes back to its first size.
void Restore(GiveBack why) {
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

// Signals are held from the check to the write, so none can give the terminal
// back in between; as the output never blocks, they are held for an instant
// only, and the wait for room is in poll(), which any signal interrupts.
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
      Gone();
    }
  }
}

void Gone() {
  Restore(GiveBack::kAtExit);
  std::exit(1);
}

// The Linux console has a speaker tone of its own, set by the tick count of
// the 1193180 Hz timer.
bool StartSound([[maybe_unused]] int hertz) {
#ifdef __linux__
  if (onVirtualConsole) {
    if (hertz > 18) ioctl(outputFd, KIOCSOUND, 1193180 / hertz);
    return true;
  }
#endif
  return false;
}

void StopSound() {
#ifdef __linux__
  if (onVirtualConsole) ioctl(outputFd, KIOCSOUND, 0);
#endif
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

std::string WindowSizeRequest(int columns, int rows) {
  return "\x1b[8;" + std::to_string(rows) + ';' + std::to_string(columns) + 't';
}

void ShrinkBackAtExit(const std::string& request) {
  if (request.size() > sizeof shrinkBack) return;
  std::memcpy(shrinkBack, request.data(), request.size());
  shrinkBackLength = static_cast<std::sig_atomic_t>(request.size());
}

void KeepSizeAtExit() { shrinkBackLength = 0; }

std::int64_t MonotonicMs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return std::int64_t{now.tv_sec} * 1000 + now.tv_nsec / 1000000;
}

}  // namespace terminal::tty
