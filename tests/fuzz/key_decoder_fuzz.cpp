// Feeds the key decoder arbitrary bytes in arbitrary pieces at arbitrary gaps.
//
// The input is a run of pieces, each a gap byte (milliseconds since the last
// piece, 0-255, so gaps fall on both sides of the Alt window and of the
// sequence timeout), a length byte (0-31) and that many bytes. Besides the crashes
// and undefined behaviour the sanitizers catch, it checks that:
// - no key is code 0 without a scan code (the console would take it for an
//   extended key and wait for a scan code that never comes);
// - no more keys come out than bytes went in;
// - a deadline is never further off than the timeout from the last bytes;
// - once the timeout has passed, nothing is left waiting;
// - the same bytes give the same keys whether fed whole or in pieces at one time;
// - digits typed after all that, the first once what the bytes before left
//   unfinished has had its time (kSequenceTimeoutMs or more: a split mouse
//   report takes the bytes that come sooner), the rest at any gap a person
//   leaves between keys (kAltKeyWindowMs or more), all come out, last, in
//   order and as themselves.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "encoding/key_decoder.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

void TakeKeys(keys::KeyDecoder& decoder, std::int64_t nowMs, std::vector<console::Key>& keys) {
  while (auto key = decoder.Next(nowMs)) {
    Check(key->code != 0 || key->scan != 0);
    keys.push_back(*key);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  keys::KeyDecoder timed;
  keys::KeyDecoder pieced;
  std::vector<console::Key> timedKeys;
  std::string allBytes;
  std::int64_t now = 0;
  std::size_t at = 0;
  while (at + 2 <= input.size()) {
    now += static_cast<unsigned char>(input[at]);
    const std::size_t length = static_cast<unsigned char>(input[at + 1]) % 32;
    const std::string_view piece = input.substr(at + 2, length);
    at += 2 + piece.size();

    // Someone waiting for keys is woken at every deadline as well as by bytes.
    if (auto deadline = timed.Deadline(); deadline && *deadline <= now) {
      TakeKeys(timed, *deadline, timedKeys);
    }
    timed.Feed(piece, now);
    TakeKeys(timed, now, timedKeys);
    if (auto deadline = timed.Deadline()) Check(*deadline <= now + keys::kSequenceTimeoutMs);

    pieced.Feed(piece, 0);
    allBytes += piece;
  }
  // A person's keys after it: the first once whatever was left unfinished has
  // had its time (a sequence's byte, a mouse report's among them, may take
  // up to kSequenceTimeoutMs), the others too late to go with it as Alt.
  const std::int64_t typingGap =
      keys::kAltKeyWindowMs +
      (size > 0 ? data[0] : 0) % (2 * keys::kSequenceTimeoutMs - keys::kAltKeyWindowMs);
  constexpr std::string_view kTyped = "250";
  for (const char digit : kTyped) {
    now += digit == kTyped.front() ? keys::kSequenceTimeoutMs + typingGap % keys::kSequenceTimeoutMs
                                   : typingGap;
    if (auto deadline = timed.Deadline(); deadline && *deadline <= now) {
      TakeKeys(timed, *deadline, timedKeys);
    }
    timed.Feed(std::string_view(&digit, 1), now);
    TakeKeys(timed, now, timedKeys);
  }
  TakeKeys(timed, now + 1000, timedKeys);
  Check(!timed.Deadline().has_value());
  Check(timedKeys.size() <= allBytes.size() + kTyped.size());
  Check(timedKeys.size() >= kTyped.size());
  for (std::size_t i = 0; i < kTyped.size(); ++i) {
    const console::Key key = timedKeys[timedKeys.size() - kTyped.size() + i];
    Check(key == console::Key{static_cast<unsigned char>(kTyped[i]), 0});
  }

  keys::KeyDecoder whole;
  whole.Feed(allBytes, 0);
  std::vector<console::Key> wholeKeys;
  std::vector<console::Key> piecedKeys;
  TakeKeys(whole, 1000, wholeKeys);
  TakeKeys(pieced, 1000, piecedKeys);
  Check(wholeKeys == piecedKeys);
  return 0;
}
