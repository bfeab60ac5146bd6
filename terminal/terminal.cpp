// The terminal back end: the console's device on the user's terminal (tty.h),
// with the signals it answers (signals.h), the key decoder and the screen
// writer.
//
// The device owns the terminal from Open until it is destroyed: raw mode, the
// alternate screen, autowrap off, and the window grown to 80x25 if it was
// smaller and the terminal would. Whatever ends the program (F10, any signal
// that would end it, a crash, a hang-up) puts the terminal back as it was
// found, and so does a stop. Once the terminal has been given back, nothing
// more is written to it until the program takes it again and draws the whole
// screen anew. Signal handlers only restore the terminal or raise a flag and
// wake the key wait through a self-pipe; repaints happen in the wait loop.
#include "terminal/terminal.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "encoding/key_decoder.h"
#include "terminal/screen_writer.h"
#include "terminal/signals.h"
#include "terminal/tty.h"

namespace terminal {
namespace {

using screen_writer::Glyphs;
using tty::MonotonicMs;

// How long start-up waits for the terminal to grow the window when asked.
constexpr int kGrowWaitMs = 200;

void RestoreTerminalAtExit() { tty::Restore(tty::GiveBack::kAtExit); }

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
  void SetWayOut(std::optional<console::Key> key) override { wayOut_ = key; }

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
  std::optional<console::Key> wayOut_;  // the key that ends the program from here
  std::optional<winsize> grownTo_;      // while a grown window is to go back at exit
  int bells_ = 0;
};

TerminalDevice::~TerminalDevice() {
  FlushBells();
  tty::Restore(tty::GiveBack::kAtExit);
  signals::RemoveHandlers();
  signals::CloseWakePipe();
  tty::Close();
}

void TerminalDevice::Present(const console::Frame& frame) {
  ServeSignals();
  last_ = frame;
  haveFrame_ = true;
  std::string bytes = tooSmall_ ? std::string() : writer_.Update(frame, frame.attribute);
  bytes.append(static_cast<std::size_t>(bells_), '\a');
  bells_ = 0;
  tty::WriteAll(bytes);
}

void TerminalDevice::Start() {
  if (const std::optional<winsize> first = tty::WindowSize(); first && tty::TooSmall(*first)) {
    AskToGrow(*first);
  }
  signals::RequestResize();
}

// Most terminals open at 80x24, a row short. Many (xterm, those built on VTE,
// Konsole) grow the window when asked, by xterm's window manipulation
// CSI 8 ; rows ; columns t (ctlseqs, "Functions using CSI", XTWINOPS); others ignore the request,
// and then the notice asks the user. The SIGWINCH a granted request brings is waited for a short
// while only. A window that is wide enough but short keeps its width.
void TerminalDevice::AskToGrow(const winsize& first) {
  tty::WriteAll(tty::WindowSizeRequest(std::max<int>(first.ws_col, console::kColumns),
                                       std::max<int>(first.ws_row, console::kRows)));
  signals::WaitForResize(kGrowWaitMs);
  const std::optional<winsize> grown = tty::WindowSize();
  if (!grown || tty::SameSize(*grown, first)) return;
  grownTo_ = grown;
  tty::ShrinkBackAtExit(tty::WindowSizeRequest(first.ws_col, first.ws_row));
}

// While the notice hides the screen, a key typed blind could answer a prompt
// the user cannot see: each is refused with the bell. Only the way out (F10 at
// the main menu) still ends the program.
std::optional<console::Key> TerminalDevice::NextKey(std::int64_t nowMs) {
  while (const std::optional<console::Key> key = decoder_.Next(nowMs)) {
    if (!tooSmall_) return key;
    if (*key == wayOut_) return key;
    tty::WriteAll("\a");
  }
  return std::nullopt;
}

// The next key: decoded from bytes already read, or waited for in poll() on the
// terminal and the self-pipe, with a timeout only while the decoder holds an
// Escape or an unfinished sequence that must be settled in time.
std::optional<console::Key> TerminalDevice::ReadKey(bool wait) {
  tty::EndingSoon(false);  // asked for another key: the program went on
  std::optional<console::Key> key;
  for (;;) {
    ServeSignals();
    const std::int64_t now = MonotonicMs();
    key = NextKey(now);
    if (key) break;
    const int timeoutMs = wait ? decoder_.WaitTimeoutMs(now) : 0;
    if (!WaitForInput(timeoutMs) && !wait) {
      key = NextKey(MonotonicMs());
      break;
    }
  }
  // The way out ends the program, unless it was typed ahead and is thrown
  // away: a terminal that has stopped reading may hold up the last
  // frame and the restore a second, no more.
  if (key && *key == wayOut_) {
    tty::EndingSoon(true);
  }
  return key;
}

// Polls once; true when bytes came in or a signal needs serving.
bool TerminalDevice::WaitForInput(int timeoutMs) {
  pollfd fds[2] = {{tty::InputFd(), POLLIN, 0}, {signals::WakeFd(), POLLIN, 0}};
  const int ready = poll(fds, 2, timeoutMs);
  if (ready < 0) {
    if (errno == EINTR || errno == EAGAIN) return true;
    tty::Gone();
  }
  bool happened = false;
  if (fds[1].revents & POLLIN) {
    signals::DrainWakePipe();
    happened = true;
  }
  if (fds[0].revents & POLLIN) {
    char bytes[256];
    const ssize_t count = read(tty::InputFd(), bytes, sizeof bytes);
    if (count > 0) {
      decoder_.Feed(std::string_view(bytes, static_cast<std::size_t>(count)), MonotonicMs());
      return true;
    }
    // End of file or EIO: the terminal hung up.
    if (count == 0 || (errno != EINTR && errno != EAGAIN)) tty::Gone();
    return true;
  }
  if (fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) tty::Gone();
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
  tty::WriteAll(bytes);
}

// The Linux console has a speaker tone of its own; anything else gets the bell.
void TerminalDevice::StartTone(int hertz) {
  if (!tty::StartSound(hertz)) Bell();
}

void TerminalDevice::StopTone() { tty::StopSound(); }

// Waits on the self-pipe only: keys typed meanwhile stay in the terminal for
// the next read, and a resize is still drawn.
void TerminalDevice::Pause(int milliseconds) {
  const std::int64_t end = MonotonicMs() + milliseconds;
  for (std::int64_t left = milliseconds; left > 0; left = end - MonotonicMs()) {
    pollfd wake{signals::WakeFd(), POLLIN, 0};
    if (poll(&wake, 1, static_cast<int>(left)) > 0) signals::DrainWakePipe();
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
  if (signals::TakeResumeRequest()) {
    // Given back for a stop, the terminal lost the keys not yet read; those
    // the decoder held go too, and reading starts afresh.
    if (!tty::Taken()) decoder_ = keys::KeyDecoder();
    if (!tty::Taken() || !tty::StillRaw()) {
      if (tty::Take()) tty::WriteAll(tty::kEnterScreen);
    } else {
      tty::OutputNeverBlocks();
      tty::WriteAll(tty::kScreenModes);
    }
    signals::RequestResize();
  }
  if (signals::TakeResizeRequest()) CheckSize();
}

// Smaller than 80x25, the screen cannot be shown: a notice asks for more room
// until there is. Larger, the screen sits at the top left. Once the user has
// sized a grown window otherwise, it is left as the user made it at exit.
void TerminalDevice::CheckSize() {
  const std::optional<winsize> size = tty::WindowSize();
  if (size && grownTo_ && !tty::SameSize(*size, *grownTo_)) {
    tty::KeepSizeAtExit();
    grownTo_.reset();
  }
  tooSmall_ = size && tty::TooSmall(*size);
  writer_.Invalidate();
  if (tooSmall_) {
    tty::WriteAll(
        std::string("\x1b[0m\x1b[2J\x1b[HPlease make this window\r\nat least 80 x 25 (it is ") +
        std::to_string(size->ws_col) + " x " + std::to_string(size->ws_row) + ")");
  } else if (haveFrame_) {
    tty::WriteAll(writer_.Update(last_, last_.attribute));
  }
}

}  // namespace

std::unique_ptr<console::Device> Open(std::string& error) {
  // TERM=dumb is what an editor's shell buffer and other plain-text terminals
  // announce: they cannot position the cursor and would show the escape
  // sequences as text. An unset TERM is taken for an ANSI terminal.
  if (const char* term = std::getenv("TERM"); term != nullptr && std::strcmp(term, "dumb") == 0) {
    error = "needs a terminal window that can position the cursor (TERM is dumb)";
    return nullptr;
  }
  if (!tty::Find(error)) return nullptr;
  if (!signals::OpenWakePipe()) {
    error = std::string("cannot make a pipe: ") + std::strerror(errno);
    tty::Close();
    return nullptr;
  }
  const Glyphs glyphs = tty::IsUtf8Locale() ? Glyphs::Utf8 : Glyphs::Ascii;

  signals::InstallHandlers();
  // Anything that leaves through exit() rather than through the device's
  // destruction still gets its terminal back.
  static const bool atExitSet = std::atexit(RestoreTerminalAtExit) == 0;
  (void)atExitSet;
  if (!tty::Take()) {
    error = std::string("cannot set up the terminal: ") + std::strerror(errno);
    signals::RemoveHandlers();
    signals::CloseWakePipe();
    tty::Close();
    return nullptr;
  }
  tty::WriteAll(tty::kEnterScreen);
  auto device = std::make_unique<TerminalDevice>(glyphs);
  device->Start();
  return device;
}

}  // namespace terminal
