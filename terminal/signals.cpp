// The signal handlers and the self-pipe. Every handler is async-signal-safe:
// it gives the terminal back (tty::Restore), or raises a flag and writes a byte
// to the self-pipe.
#include "terminal/signals.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdint>

#include "terminal/tty.h"

namespace terminal::signals {
namespace {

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

volatile std::sig_atomic_t resizeRequested = 0;
volatile std::sig_atomic_t resumeRequested = 0;
int wakeRead = -1;
int wakeWrite = -1;

struct sigaction previousActions[NSIG];
bool actionSaved[NSIG] = {};

// The C library keeps the first real-time signals (32 and 33 with glibc) for
// its threads, and its sigaction() refuses them, yet anyone may send them, and
// their default ends the program. On Linux they are handled through the
// system call itself. That is safe here: the program runs one thread and never
// cancels a thread nor changes its user, which is all the C library uses them
// for. The kernel's own form of the action, as on x86-64 and ARM64; the
// restorer, which returns from a handler, is the C library's, read back from a
// handler it installed.
#if defined(__linux__) && (defined(__x86_64__) || defined(__aarch64__))
#define VIRELDON_RESERVED_SIGNALS 1
constexpr int kFirstRealTimeSignal = 32;

struct KernelAction {
  void (*handler)(int);
  unsigned long flags;
  void (*restorer)();
  std::uint64_t mask;
};

int KernelSigaction(int number, const KernelAction* action, KernelAction* previous) {
  return static_cast<int>(
      syscall(SYS_rt_sigaction, number, action, previous, sizeof(std::uint64_t)));
}

KernelAction previousKernelActions[NSIG];
bool kernelActionSaved[NSIG] = {};
KernelAction defaultReserved{};  // SIG_DFL, with the C library's restorer

// As OnEndSignal, with the system call in place of signal(), which the C
// library would refuse.
void OnReservedSignal(int number) {
  const int savedErrno = errno;
  tty::Restore(tty::GiveBack::kOnSignal);
  KernelSigaction(number, &defaultReserved, nullptr);
  kill(getpid(), number);  // pending until this handler returns
  errno = savedErrno;
}

// The signals below SIGRTMIN that the C library keeps. Installed after the
// C library has installed a handler, whose restorer and flags they share.
void HandleReservedSignals(int handledByTheLibrary) {
  KernelAction installed{};
  if (KernelSigaction(handledByTheLibrary, nullptr, &installed) != 0) return;
  defaultReserved = installed;
  defaultReserved.handler = SIG_DFL;
  defaultReserved.mask = 0;
  for (int number = kFirstRealTimeSignal; number < SIGRTMIN; ++number) {
    if (KernelSigaction(number, nullptr, &previousKernelActions[number]) != 0) continue;
    kernelActionSaved[number] = true;
    if (previousKernelActions[number].handler == SIG_IGN) continue;
    KernelAction action = installed;
    action.handler = OnReservedSignal;
    action.mask = ~std::uint64_t{0};  // as SetHandler: every other signal waits
    KernelSigaction(number, &action, nullptr);
  }
}

void RemoveReservedSignals() {
  for (int number = kFirstRealTimeSignal; number < SIGRTMIN; ++number) {
    if (kernelActionSaved[number]) {
      KernelSigaction(number, &previousKernelActions[number], nullptr);
    }
    kernelActionSaved[number] = false;
  }
}
#endif

void Wake() {
  const int savedErrno = errno;
  [[maybe_unused]] const ssize_t ignored = write(wakeWrite, "", 1);
  errno = savedErrno;
}

// Restores the terminal, then lets the signal do what it would have done.
void OnEndSignal(int number) {
  const int savedErrno = errno;
  tty::Restore(tty::GiveBack::kOnSignal);
  signal(number, SIG_DFL);
  raise(number);  // pending until this handler returns, as the signal is blocked here
  errno = savedErrno;
}

// The program writes only to its terminal and to its own self-pipe, so a
// broken pipe can only mean that the terminal went away: it ends as when a
// read or a write finds the terminal gone, with status 1.
void OnBrokenPipe(int) {
  tty::Restore(tty::GiveBack::kOnSignal);
  _exit(1);
}

void SetHandler(int number, void (*handler)(int));

// Ctrl-Z cannot stop the program (ISIG is off), but `kill -TSTP` can, and so
// can SIGTTIN and SIGTTOU sent by kill (the terminal itself sends them only
// to a job in the background, which the program is not once it has the
// terminal): the terminal is put back first, and taken again when the
// program continues. Started in the background, the program is stopped the
// same way as it sets up the terminal, with nothing yet to put back. In an
// orphaned process group the stop is discarded and the program goes on at
// once, taking the terminal again just the same.
void OnStop(int number) {
  const int savedErrno = errno;
  tty::Restore(tty::GiveBack::kForStop);
  signal(number, SIG_DFL);
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, number);
  sigprocmask(SIG_UNBLOCK, &stop, nullptr);
  raise(number);  // the process stops here until SIGCONT
  SetHandler(number, OnStop);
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

}  // namespace

bool OpenWakePipe() {
  int wake[2];
  if (pipe2(wake, O_CLOEXEC | O_NONBLOCK) != 0) return false;
  wakeRead = wake[0];
  wakeWrite = wake[1];
  return true;
}

void CloseWakePipe() {
  if (wakeRead >= 0) close(wakeRead);
  if (wakeWrite >= 0) close(wakeWrite);
  wakeRead = wakeWrite = -1;
}

int WakeFd() { return wakeRead; }

void DrainWakePipe() {
  char bytes[64];
  while (read(wakeRead, bytes, sizeof bytes) > 0) {
  }
}

void InstallHandlers() {
  for (const int number : kEndSignals) HandleUnlessIgnored(number, OnEndSignal);
  for (int number = SIGRTMIN; number <= SIGRTMAX; ++number) {
    HandleUnlessIgnored(number, OnEndSignal);
  }
  HandleUnlessIgnored(SIGPIPE, OnBrokenPipe);
  for (const int number : kCrashSignals) HandleAlways(number, OnEndSignal);
  for (const int number : {SIGTSTP, SIGTTIN, SIGTTOU}) HandleAlways(number, OnStop);
  HandleAlways(SIGCONT, OnContinue);
  HandleAlways(SIGWINCH, OnResize);
#ifdef VIRELDON_RESERVED_SIGNALS
  HandleReservedSignals(SIGWINCH);
#endif
}

void RemoveHandlers() {
#ifdef VIRELDON_RESERVED_SIGNALS
  RemoveReservedSignals();
#endif
  for (int number = 1; number < NSIG; ++number) {
    if (actionSaved[number]) sigaction(number, &previousActions[number], nullptr);
    actionSaved[number] = false;
  }
}

bool TakeResumeRequest() {
  if (!resumeRequested) return false;
  resumeRequested = 0;
  return true;
}

bool TakeResizeRequest() {
  if (!resizeRequested) return false;
  resizeRequested = 0;
  return true;
}

void RequestResize() { resizeRequested = 1; }

void WaitForResize(int milliseconds) {
  const std::int64_t end = tty::MonotonicMs() + milliseconds;
  for (std::int64_t left = milliseconds; !resizeRequested && left > 0;
       left = end - tty::MonotonicMs()) {
    pollfd wake{wakeRead, POLLIN, 0};
    if (poll(&wake, 1, static_cast<int>(left)) > 0) DrainWakePipe();
  }
}

}  // namespace terminal::signals
