// The user's terminal itself: which descriptor it is, its termios settings,
// its window size, and the writes that reach it. The terminal is "taken" while
// it is in raw mode on the alternate screen; giving it back puts it as it was
// found. Giving it back is async-signal-safe, so the signal handlers
// (signals.h) can do it whatever the program was doing.
#pragma once

#include <sys/ioctl.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace terminal::tty {

// Autowrap off (writing the last column must not scroll), cursor shown: the
// DEC private modes 7 (DECAWM) and 25 (DECTCEM) of xterm's ctlseqs, "DECSET".
inline constexpr std::string_view kScreenModes = "\x1b[?7l\x1b[?25h";
// Alternate screen on (the user's screen comes back untouched at exit: xterm's
// private mode 1049, which saves the cursor as well), then the modes.
inline constexpr std::string_view kEnterScreen = "\x1b[?1049h\x1b[?7l\x1b[?25h";
static_assert(kEnterScreen.ends_with(kScreenModes));

// Finds the terminal to run in: the controlling terminal whatever standard
// input and output were redirected to, else the first of standard input,
// output and error that is a terminal, opened anew as a descriptor of the
// program's own where it can be. False, with a line in `error`, when there is
// none.
bool Find(std::string& error);
// Closes what Find opened.
void Close();
int InputFd();

// The character set the user's terminal expects, from the locale variables.
bool IsUtf8Locale();

// Raw mode, and output that never blocks (on a descriptor of the program's
// own; one shared with the shell is left as it is). The settings in force now
// are the ones put back when the terminal is given back. In the background,
// this waits, stopped, until the program is in the foreground.
bool Take();
// Whether raw mode and the alternate screen are in force.
bool Taken();
// Whether the settings in force are still the program's own. A stop the
// program cannot catch (SIGSTOP) leaves them in force, and a shell that takes
// the terminal back meanwhile puts its own settings in their place.
bool StillRaw();
// While the program holds the terminal, writing to it never blocks (see
// WriteAll). A descriptor shared with the shell may have been made to block
// again while the program was stopped.
void OutputNeverBlocks();

// Why the terminal is given back.
enum class GiveBack {
  kAtExit,    // the program ends by itself: whatever it wrote still goes out
  kOnSignal,  // a signal ends it
  kForStop,   // it stops, and takes the terminal again when it continues
};
// Puts the terminal back as it was found. Async-signal-safe.
void Restore(GiveBack why);

// Writes to the terminal while the program holds it. Once a stop, a hang-up or
// a signal to end has given the terminal back, the rest is dropped: it would
// land on the user's own screen.
void WriteAll(std::string_view bytes);
// Whether the program is about to end: while it is, its last frame and the
// restore at exit wait for a terminal that has stopped reading a second in
// all, counted from the first call, not for ever.
void EndingSoon(bool ending);
// The terminal is gone (hung up, closed): there is nobody to show anything to.
[[noreturn]] void Gone();

// The Linux console's speaker tone; false on any other terminal, which gets
// the bell instead.
bool StartSound(int hertz);
void StopSound();

// The window's size, when the terminal tells it.
std::optional<winsize> WindowSize();
bool TooSmall(const winsize& size);
bool SameSize(const winsize& a, const winsize& b);
// xterm's window manipulation: resize the text area to this many rows and
// columns.
std::string WindowSizeRequest(int columns, int rows);
// The request that puts a grown window back to its first size when the
// program ends; kept ready beforehand for the signal handlers.
void ShrinkBackAtExit(const std::string& request);
void KeepSizeAtExit();

// The steady clock in milliseconds. Async-signal-safe.
std::int64_t MonotonicMs();

}  // namespace terminal::tty
