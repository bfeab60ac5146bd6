// Turns the bytes a terminal sends into the console's key presses.
//
// The decoder is pure: it is fed bytes together with the time they arrived and
// asked for keys at a given time, so a lone Escape (no byte following within
// kEscapeTimeoutMs) can be told from the start of a key sequence without a clock.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>

#include "shell/console.h"

namespace keys {

// How long an Escape waits for the byte that would make it Alt+key or the
// start of a sequence.
inline constexpr std::int64_t kEscapeTimeoutMs = 25;

class KeyDecoder {
 public:
  // Bytes that arrived at `nowMs` (any monotonic millisecond count).
  void Feed(std::string_view bytes, std::int64_t nowMs);
  // The next decoded key, if one is complete at `nowMs`. An Escape or an
  // unfinished sequence whose time has run out is settled here.
  std::optional<console::Key> Next(std::int64_t nowMs);
  // When an unfinished Escape or sequence must be settled, if one is waiting.
  std::optional<std::int64_t> Deadline() const;

 private:
  // Where the decoder stands within the byte stream.
  enum class State {
    Ground,            // between keys
    Escape,            // after ESC
    ControlSequence,   // after ESC [, collecting parameter bytes
    LinuxFunctionKey,  // after ESC [ [ (the Linux console's F1-F5)
    SingleShift,       // after ESC O
    String,            // inside ESC ] ... (BEL or ESC \), dropped as it comes
    StringEscape,      // an ESC inside such a string
    Overlong,          // a control sequence too long to keep, dropped up to its end
    Utf8,              // inside a multi-byte UTF-8 character
  };

  void Step(unsigned char byte);
  void StartKey(unsigned char byte);
  void EndOfControlSequence(unsigned char final);
  void EndOfSingleShift(unsigned char final);
  void ContinueUtf8(unsigned char byte);
  void KeepParameter(unsigned char byte);
  void SettleIfDue(std::int64_t nowMs);
  void Settle();
  void Emit(console::Key key) { ready_.push_back(key); }

  State state_ = State::Ground;
  std::string pending_;           // bytes of the unfinished sequence or character
  std::int64_t lastArrival_ = 0;  // when the last bytes arrived
  std::deque<console::Key> ready_;
};

}  // namespace keys
