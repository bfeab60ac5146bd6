// The terminal's descriptor, termios settings and window size, on termios and
// ANSI escape sequences.
#include "terminal/tty.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "kit/console.h"

#ifdef __linux__
#include <linux/kd.h>
#endif

namespace terminal::tty {
namespace {

// Attributes reset, cursor shown, autowrap on, alternate screen left.
constexpr std::string_view kLeaveScreen = "\x1b[0m\x1b[?25h\x1b[?7h\x1b[?1049l";

// How long giving the terminal back waits, at most, for a terminal that has
// stopped reading to take the sequences that put it back: a terminal that is
// stuck must keep neither F10 nor a signal from ending the program. After
// that, what it has not read is thrown away to make room for them.
constexpr int kRestoreWaitMs = 1000;
// How long the sequences then have to go out into the room made.
constexpr int kRestoreRetryMs = 100;

// What the signal handlers need, set up before they are installed.
int inputFd = -1;
int outputFd = -1;
bool ownsFd = false;  // a descriptor of the program's own, opened here
// No descriptor of its own could be opened: the terminal is written on a
// file description shared with the shell, whose flags are never changed, so
// the output blocks and the program waits for room in poll().
bool sharedOutput = false;
termios foundSettings{};
termios rawSettings{};     // the settings the program set, to tell when someone else changed them
int foundOutputFlags = 0;  // the output's file status flags, as found
bool onVirtualConsole = false;
volatile std::sig_atomic_t terminalTaken = 0;  // raw mode and alternate screen in force
std::int64_t endingBy = 0;  // once the program is ending, when its writes stop waiting

// The window-size request that puts the window back to the size the program
// found, once it has grown it.
char shrinkBack[32];
volatile std::sig_atomic_t shrinkBackLength = 0;

// A descriptor of the program's own for a terminal, whose file status flags
// (the output that never blocks) concern the program alone; -1 when the name
// cannot be opened or is no terminal (/dev/tty bound to /dev/null, say).
int OpenTerminal(const char* name) {
  const int fd = open(name, O_RDWR | O_CLOEXEC | O_NOCTTY);
  if (fd >= 0 && !isatty(fd)) {
    close(fd);
    return -1;
  }
  return fd;
}

int OpenControllingTerminal() { return OpenTerminal("/dev/tty"); }

// The first of standard input, output and error that is a terminal, or -1.
int StandardTerminal() {
  for (const int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
    if (isatty(fd)) return fd;
  }
  return -1;
}

// The same terminal as `fd` opened anew, by its name or, where that name
// cannot be reached (a sandbox's own /dev), through /proc; -1 when neither
// gives the very same device.
int ReopenTerminal(int fd) {
  struct stat given {};
  if (fstat(fd, &given) != 0) return -1;
  char name[256];
  const std::string byProc = "/proc/self/fd/" + std::to_string(fd);
  const char* byName = ttyname_r(fd, name, sizeof name) == 0 ? name : nullptr;
  for (const char* path : {byName, byProc.c_str()}) {
    if (path == nullptr) continue;
    const int own = OpenTerminal(path);
    if (own < 0) continue;
    struct stat opened {};
    if (fstat(own, &opened) == 0 && opened.st_rdev == given.st_rdev) return own;
    close(own);
  }
  return -1;
}

// Every signal held, those the C library keeps for itself included (its
// sigfillset() leaves them out), so that no handler runs in between. Returns
// the mask to put back. Async-signal-safe.
std::uint64_t HoldAllSignals() {
#ifdef __linux__
  const std::uint64_t all = ~std::uint64_t{0};
  std::uint64_t previous = 0;
  syscall(SYS_rt_sigprocmask, SIG_BLOCK, &all, &previous, sizeof all);
  return previous;
#else
  sigset_t all;
  sigset_t previous;
  sigfillset(&all);
  sigprocmask(SIG_BLOCK, &all, &previous);
  std::uint64_t kept = 0;
  for (int number = 1; number < 64 && number < NSIG; ++number) {
    if (sigismember(&previous, number) == 1) kept |= std::uint64_t{1} << (number - 1);
  }
  return kept;
#endif
}

void ReleaseSignals(std::uint64_t previous) {
#ifdef __linux__
  syscall(SYS_rt_sigprocmask, SIG_SETMASK, &previous, nullptr, sizeof previous);
#else
  sigset_t mask;
  sigemptyset(&mask);
  for (int number = 1; number < 64 && number < NSIG; ++number) {
    if (previous & (std::uint64_t{1} << (number - 1))) sigaddset(&mask, number);
  }
  sigprocmask(SIG_SETMASK, &mask, nullptr);
#endif
}

// Sets the terminal's settings, again when a stop interrupted it: started in
// the background, the program is stopped by SIGTTOU until the shell brings it
// to the foreground, and the handler for the SIGCONT that follows makes the
// call fail with EINTR. Each try in the background stops the program again,
// so this never spins.
bool SetSettings(const termios& settings) {
  for (;;) {
    if (tcsetattr(inputFd, TCSANOW, &settings) == 0) return true;
    if (errno != EINTR) return false;
  }
}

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
// terminal takes them, for `waitMs` at most. True once all are written, or
// when the terminal is gone and nothing more can be. On a blocking shared
// description, one byte at a time once poll() says there is room, so that no
// write can block. Async-signal-safe.
bool WriteToRestore(const char* bytes, std::size_t size, int waitMs) {
  const std::int64_t end = MonotonicMs() + waitMs;
  while (size > 0) {
    if (sharedOutput) {
      const std::int64_t left = end - MonotonicMs();
      pollfd room{outputFd, POLLOUT, 0};
      if (left <= 0) return false;
      const int ready = poll(&room, 1, static_cast<int>(left));
      if (ready < 0 || (room.revents & (POLLHUP | POLLERR | POLLNVAL))) return true;
      if (ready == 0) continue;
    }
    const ssize_t written = write(outputFd, bytes, sharedOutput ? 1 : size);
    if (written > 0) {
      bytes += written;
      size -= static_cast<std::size_t>(written);
    } else if (written < 0 && errno == EAGAIN) {
      const std::int64_t left = end - MonotonicMs();
      if (left <= 0) return false;
      pollfd room{outputFd, POLLOUT, 0};
      poll(&room, 1, static_cast<int>(left));
    } else if (written == 0 || errno != EINTR) {
      return true;  // the terminal is gone
    }
  }
  return true;
}

}  // namespace

bool Find(std::string& error) {
  if (inputFd >= 0) {
    error = "the terminal is already open";
    return false;
  }
  // The controlling terminal, whatever standard input and output are; else
  // whichever of them is a terminal, made the controlling one where it is
  // nobody's, or opened anew; else that descriptor itself, shared.
  int fd = OpenControllingTerminal();
  const int standard = fd < 0 ? StandardTerminal() : -1;
  if (fd < 0 && standard < 0) {
    error = "needs a terminal window (there is no terminal to show its screen in)";
    return false;
  }
  if (fd < 0 && BecomeControllingTerminal(standard)) fd = OpenControllingTerminal();
  if (fd < 0) fd = ReopenTerminal(standard);
  ownsFd = fd >= 0;
  sharedOutput = fd < 0;
  inputFd = outputFd = ownsFd ? fd : standard;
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
  sharedOutput = false;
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
  if (!SetSettings(rawSettings)) return false;
  OutputNeverBlocks();
  terminalTaken = 1;
  return true;
}

bool Taken() { return terminalTaken != 0; }

bool StillRaw() {
  termios now{};
  return tcgetattr(inputFd, &now) != 0 || SameSettings(now, rawSettings);
}

void OutputNeverBlocks() {
  if (!sharedOutput) fcntl(outputFd, F_SETFL, foundOutputFlags | O_NONBLOCK);
}

// tcflush(), write(), poll(), fcntl(), ioctl(), tcsetattr() and the system
// call that holds signals only. Every signal is held meanwhile: one that
// comes during the restore, whoever started it, waits until the restore is
// done, and then ends or stops the program with the terminal back. Held, the
// background's SIGTTOU does not stop the program either.
//
// On a signal, output still queued for the terminal (a frame cut short,
// bells) is thrown away, so the sequences that leave the alternate screen go
// out at once even when the terminal is slow or not reading, and nothing of
// the program's drawing follows them; so are the keys typed and not yet read,
// which were meant for the program, never for the shell. At exit, what was
// written still goes out, given a second at most. When the program ends
// (rather than stops), a window it grew goes back to its first size.
void Restore(GiveBack why) {
  const std::uint64_t previous = HoldAllSignals();
  if (!terminalTaken) {
    ReleaseSignals(previous);
    return;
  }
  terminalTaken = 0;
  StopSound();
  if (why != GiveBack::kAtExit) {
    tcflush(outputFd, TCOFLUSH);
    tcflush(inputFd, TCIFLUSH);
  }
  char bytes[sizeof shrinkBack + kLeaveScreen.size()];
  std::size_t size = 0;
  if (why != GiveBack::kForStop && shrinkBackLength > 0) {
    size = static_cast<std::size_t>(shrinkBackLength);
    std::memcpy(bytes, shrinkBack, size);
  }
  std::memcpy(bytes + size, kLeaveScreen.data(), kLeaveScreen.size());
  size += kLeaveScreen.size();
  const int waitMs = why == GiveBack::kAtExit && endingBy != 0
                         ? static_cast<int>(std::max<std::int64_t>(endingBy - MonotonicMs(), 0))
                         : kRestoreWaitMs;
  if (!WriteToRestore(bytes, size, waitMs)) {
    // The terminal has stopped reading: what it has not taken goes, and the
    // sequences go again whole into the room made.
    tcflush(outputFd, TCOFLUSH);
    WriteToRestore(bytes, size, kRestoreRetryMs);
  }
  if (!sharedOutput) fcntl(outputFd, F_SETFL, foundOutputFlags);
  SetSettings(foundSettings);
  ReleaseSignals(previous);
}

// Signals are held from the check to the write, so none can give the terminal
// back in between; as the output never blocks, they are held for an instant
// only, and the wait for room is in poll(), which any signal interrupts. On a
// shared description, whose output blocks, the write itself is left open to
// signals, so that one can still end the program while it waits; once the
// program is ending, it writes there a byte at a time after poll() has found
// room, so that no write outlasts the time left.
void WriteAll(std::string_view bytes) {
  while (!bytes.empty()) {
    int timeoutMs = -1;
    if (endingBy != 0) {
      timeoutMs = static_cast<int>(std::max<std::int64_t>(endingBy - MonotonicMs(), 0));
      if (timeoutMs == 0) return;  // the restore needs the room now
    }
    if (sharedOutput) {
      pollfd room{outputFd, POLLOUT, 0};
      if (poll(&room, 1, timeoutMs) == 0) continue;
    }
    const std::size_t size = sharedOutput && endingBy != 0 ? 1 : bytes.size();
    const std::uint64_t previous = HoldAllSignals();
    const bool taken = terminalTaken != 0;
    if (sharedOutput) ReleaseSignals(previous);
    const ssize_t written = taken ? write(outputFd, bytes.data(), size) : 0;
    const int error = errno;
    if (!sharedOutput) ReleaseSignals(previous);
    if (!taken) return;
    if (written > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(written));
    } else if (written < 0 && error == EAGAIN) {
      pollfd room{outputFd, POLLOUT, 0};
      poll(&room, 1, timeoutMs);
    } else if (written < 0 && error != EINTR) {
      Gone();
    }
  }
}

void EndingSoon(bool ending) {
  if (!ending) {
    endingBy = 0;
  } else if (endingBy == 0) {
    endingBy = MonotonicMs() + kRestoreWaitMs;
  }
}

void Gone() {
  Restore(GiveBack::kAtExit);
  std::exit(1);
}

// The Linux console has a speaker tone of its own, set by the tick count of
// the 1193180 Hz timer (console_ioctl(2), KIOCSOUND).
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
  // A run of bytes with its length beside it, not a C string.
  std::copy(request.begin(), request.end(), shrinkBack);
  shrinkBackLength = static_cast<std::sig_atomic_t>(request.size());
}

void KeepSizeAtExit() { shrinkBackLength = 0; }

std::int64_t MonotonicMs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return std::int64_t{now.tv_sec} * 1000 + now.tv_nsec / 1000000;
}

}  // namespace terminal::tty
