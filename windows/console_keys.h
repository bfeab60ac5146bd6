// Turns the key events of a Windows console into the console's key presses.
//
// Each event is put in the form xterm sends that key in, and the bytes go to
// the terminal back end's own key decoder, so that every key, with whatever
// Shift, Ctrl and Alt were held, comes out as the program gets it in a
// terminal: one table of PC codes serves both back ends. Since an event is
// always one whole key, the decoder is run on a clock of its own that lets
// each key's bytes settle before the next key's come: a lone Escape is there
// at once, and two keys never run together.
//
// This file is pure, with the values of the Windows headers spelled out, so
// that it is built and tested on any system.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "encoding/key_decoder.h"
#include "kit/console.h"

namespace windows_console {

// The parts of a KEY_EVENT_RECORD that say which key it was.
struct KeyEvent {
  bool down = true;
  std::uint16_t repeat = 1;
  std::uint16_t virtualKey = 0;
  char16_t character = 0;      // UTF-16, 0 when the key types none
  std::uint32_t controls = 0;  // dwControlKeyState
};

// dwControlKeyState: which modifiers were held.
namespace control {
inline constexpr std::uint32_t kRightAlt = 0x0001;
inline constexpr std::uint32_t kLeftAlt = 0x0002;
inline constexpr std::uint32_t kRightCtrl = 0x0004;
inline constexpr std::uint32_t kLeftCtrl = 0x0008;
inline constexpr std::uint32_t kShift = 0x0010;
}  // namespace control

// The bytes xterm sends for the key of one key press (a key event going down),
// or none for a key that types nothing (Shift alone, a key up).
std::string TerminalBytesOf(const KeyEvent& event);

class KeyTranslator {
 public:
  // Takes one key event, as many times as it repeats.
  void Take(const KeyEvent& event);
  // The next key press, once one has come.
  std::optional<console::Key> Next();

 private:
  keys::KeyDecoder decoder_;
  std::int64_t clock_ = 0;
};

}  // namespace windows_console
