// Turns the bytes a terminal sends into the console's key presses.
//
// The decoder is pure: it is fed bytes together with the time they arrived and
// asked for keys at a given time, so a lone Escape can be told from Alt with a
// key and from the start of a key sequence without a clock.
//
// Two waits decide what an Escape byte is:
// - a byte other than '[' or 'O' makes it Alt with that key only when it comes
//   within kAltKeyWindowMs, as the terminal sends the two bytes together; later,
//   the Escape key was pressed and then another key;
// - '[' or 'O' start a key sequence if they come within kSequenceTimeoutMs, so
//   that a function key split by a slow link is still one key. Each further
//   byte of a sequence may take as long again.
// A lone Escape is therefore settled kSequenceTimeoutMs after it came.
//
// A terminal sends a sequence whole, so one that is still unfinished when its
// time runs out, or that a byte no sequence holds breaks off, was typed: ESC
// and its introducer are the Escape key or Alt with that key, and the bytes
// after them are typed keys. The same goes for a string (ESC ], ESC ^, ESC _,
// ESC P): it is a reply to drop whole only when its terminator (BEL or ESC \)
// ends it in time, each byte within kSequenceTimeoutMs of the one before, the
// introducer after its ESC too. Otherwise ESC ] is Alt-] (or the Escape key
// and ], when the ] came late), and what follows it is typed. An old-style
// mouse report's three bytes are held as long as a sequence's are. A
// sequence or string is dropped whole once it ends, however long; memory for
// it stays bounded.
//
// Alt with a key from ESC and a character carries that character (see
// console::Key), so that a typed line can take it as Escape and the character.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>

#include "kit/console.h"

namespace keys {

inline constexpr std::int64_t kSequenceTimeoutMs = 100;
inline constexpr std::int64_t kAltKeyWindowMs = 25;

class KeyDecoder {
 public:
  // Bytes that arrived at `nowMs` (any monotonic millisecond count).
  void Feed(std::string_view bytes, std::int64_t nowMs);
  // The next decoded key, if one is complete at `nowMs`. An Escape or an
  // unfinished sequence whose time has run out is settled here.
  std::optional<console::Key> Next(std::int64_t nowMs);
  // When an unfinished Escape or sequence must be settled, if one is waiting.
  std::optional<std::int64_t> Deadline() const;
  // How long a back end may wait for more bytes at `nowMs` before it asks for
  // the next key again: -1, for as long as it takes, when nothing is waiting
  // to be settled, and otherwise until the deadline, but at least 1 ms, so
  // that a deadline just reached can never make the wait a spin.
  int WaitTimeoutMs(std::int64_t nowMs) const;

 private:
  // Where the decoder stands within the byte stream.
  enum class State {
    Ground,            // between keys
    Escape,            // after ESC
    ControlSequence,   // after ESC [, collecting parameter bytes
    LinuxFunctionKey,  // after ESC [ [ (the Linux console's F1-F5: console_codes(4))
    SingleShift,       // after ESC O
    MouseReport,       // after ESC [ M, the three bytes of an old-style mouse report
    String,            // inside ESC ] ... (BEL or ESC \), kept until it ends (ECMA-48 8.3.89,
                       // OSC; BEL ends one as xterm's ctlseqs, "Operating System Commands")
    Utf8,              // inside a multi-byte UTF-8 character
  };

  void Step(unsigned char byte);
  void AfterEscape(unsigned char byte);
  void StartKey(unsigned char byte);
  void InControlSequence(unsigned char byte);
  void InSingleShift(unsigned char byte);
  void EndOfControlSequence(unsigned char final);
  void EndOfSingleShift(unsigned char final);
  void InString(unsigned char byte);
  void IntroducerTyped(unsigned char introducer, bool altPrefix, bool late);
  void ContinueUtf8(unsigned char byte);
  void Keep(unsigned char byte);
  void SettleIfDue(std::int64_t nowMs);
  void Settle();
  void Reset();
  void Emit(console::Key key) { ready_.push_back(key); }

  State state_ = State::Ground;
  std::string pending_;           // bytes of the unfinished sequence or character
  unsigned char introducer_ = 0;  // the '[', 'O', ']', '^', '_' or 'P' after its ESC
  std::int64_t now_ = 0;          // when the bytes being stepped through arrived
  std::int64_t lastArrival_ = 0;  // when the last bytes arrived
  std::int64_t escapeAt_ = 0;     // when the ESC being decided on arrived
  // ESC ESC within the Alt window: the first is Alt for a key sequence that
  // follows (as rxvt and PuTTY send Alt with a function key), or else the
  // Escape key of its own.
  bool altPrefix_ = false;
  // The '[' or 'O' after ESC came too late for Alt: if no sequence follows,
  // they were the Escape key and a typed character.
  bool introducerLate_ = false;
  // Inside a string, an ESC that may be the start of its terminator.
  bool stringEscape_ = false;
  // The sequence or string ran on past the bytes kept of it: dropped whole.
  bool overlong_ = false;
  std::int64_t stringEscapeAt_ = 0;
  int mouseBytesLeft_ = 0;
  std::deque<console::Key> ready_;
};

}  // namespace keys
