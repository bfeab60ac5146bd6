#include "shell/key_decoder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace {

using console::Key;
using keys::kEscapeTimeoutMs;
using keys::KeyDecoder;
namespace scan = console::scan;

using Keys = std::vector<Key>;

constexpr Key Extended(std::uint8_t scanCode) { return Key{0, scanCode}; }
constexpr Key Typed(unsigned char code) { return Key{code, 0}; }
constexpr Key F(int n) {
  return Extended(static_cast<std::uint8_t>(n <= 10   ? scan::F1 + n - 1
                                            : n == 11 ? scan::F11
                                                      : scan::F12));
}

const Key kUp = Extended(scan::Up);
const Key kDown = Extended(scan::Down);
const Key kLeft = Extended(scan::Left);
const Key kRight = Extended(scan::Right);
const Key kHome = Extended(scan::Home);
const Key kEnd = Extended(scan::End);
const Key kPageUp = Extended(scan::PageUp);
const Key kPageDown = Extended(scan::PageDown);
const Key kInsert = Extended(scan::Insert);
const Key kDelete = Extended(scan::Delete);
const Key kShiftTab = Extended(scan::ShiftTab);
const Key kEsc = Typed(27);
const Key kEnter = Typed(13);
const Key kBackspace = Typed(8);

// Keys as text, so a failure shows which keys came out: "0/72" for an
// extended key, the code alone for a character.
std::string Describe(const Keys& keys) {
  std::string text;
  for (const Key& key : keys) {
    if (!text.empty()) text += ' ';
    text += key.code == 0 ? "0/" + std::to_string(key.scan) : std::to_string(key.code);
  }
  return text;
}

Keys Drain(KeyDecoder& decoder, std::int64_t nowMs) {
  Keys keys;
  while (auto key = decoder.Next(nowMs)) keys.push_back(*key);
  return keys;
}

struct Case {
  std::string bytes;
  Keys keys;
};

// Complete input, all arriving at once: the keys come out without waiting and
// nothing is left pending.
const std::vector<Case> kCompleteInput = {
    // F1-F4 in the forms of xterm (SS3), PuTTY/rxvt (ESC [ 11~) and the Linux console.
    {"\x1bOP\x1bOQ\x1bOR\x1bOS", {F(1), F(2), F(3), F(4)}},
    {"\x1b[11~\x1b[12~\x1b[13~\x1b[14~", {F(1), F(2), F(3), F(4)}},
    {"\x1b[[A\x1b[[B\x1b[[C\x1b[[D\x1b[[E", {F(1), F(2), F(3), F(4), F(5)}},
    {"\x1b[15~\x1b[17~\x1b[18~\x1b[19~", {F(5), F(6), F(7), F(8)}},
    {"\x1b[20~\x1b[21~\x1b[23~\x1b[24~", {F(9), F(10), F(11), F(12)}},
    // Cursor keys, normal and application mode.
    {"\x1b[A\x1b[B\x1b[C\x1b[D", {kUp, kDown, kRight, kLeft}},
    {"\x1bOA\x1bOB\x1bOC\x1bOD", {kUp, kDown, kRight, kLeft}},
    {"\x1b[H\x1b[F\x1bOH\x1bOF", {kHome, kEnd, kHome, kEnd}},
    {"\x1b[1~\x1b[2~\x1b[3~\x1b[4~\x1b[5~\x1b[6~",
     {kHome, kInsert, kDelete, kEnd, kPageUp, kPageDown}},
    {"\x1b[7~\x1b[8~", {kHome, kEnd}},  // rxvt
    // Modifiers are ignored.
    {"\x1b[1;5A\x1b[1;2B\x1b[1;3C\x1b[1;6D", {kUp, kDown, kRight, kLeft}},
    {"\x1b[3;2~\x1b[5;5~\x1b[24;2~", {kDelete, kPageUp, F(12)}},
    {"\x1b[1;2P\x1b[1;5Q\x1b[1;3R\x1b[1;2S", {F(1), F(2), F(3), F(4)}},
    {"\x1bO5P\x1bO1;2S", {F(1), F(4)}},
    {"\x1b[a\x1b[b\x1bOc\x1bOd", {kUp, kDown, kRight, kLeft}},  // rxvt Shift/Ctrl arrows
    {"\x1b[2$\x1b[3^\x1b[7@", {kInsert, kDelete, kHome}},       // rxvt Shift/Ctrl forms
    {"\x1b[Z", {kShiftTab}},
    // The numeric keypad in application mode.
    {"\x1bOM\x1bOp\x1bOq\x1bOy\x1bOn", {kEnter, Typed('0'), Typed('1'), Typed('9'), Typed('.')}},
    {"\x1bOk\x1bOm\x1bOj\x1bOo", {Typed('+'), Typed('-'), Typed('*'), Typed('/')}},
    // Alt with a letter (either case) or a digit; Alt with anything else is no key.
    {"\x1bq\x1bw\x1b"
     "a\x1bz\x1bm\x1bp\x1bl",
     {Extended(16), Extended(17), Extended(30), Extended(44), Extended(50), Extended(25),
      Extended(38)}},
    {"\x1bQ\x1bM\x1bP", {Extended(16), Extended(50), Extended(25)}},
    {"\x1b"
     "1\x1b"
     "9\x1b"
     "0",
     {Extended(120), Extended(128), Extended(129)}},
    {"\x1b-\x1b\x7f\x1b\r\x1b\x03x", {Typed('x')}},
    // ESC ESC: the first is Escape, the second starts a sequence of its own.
    {"\x1b\x1b[A", {kEsc, kUp}},
    // Control bytes.
    {"\x7f\x08\r\n", {kBackspace, kBackspace, kEnter, kEnter}},
    {"\x03\x01\x04\x06\x13\t\x11\x1a",
     {Typed(3), Typed(1), Typed(4), Typed(6), Typed(19), Typed(9), Typed(17), Typed(26)}},
    {std::string("a\0b", 3), {Typed('a'), Typed('b')}},  // Ctrl-Space
    {" ~09azAZ",
     {Typed(' '), Typed('~'), Typed('0'), Typed('9'), Typed('a'), Typed('z'), Typed('A'),
      Typed('Z')}},
    // Unknown sequences are dropped whole and what follows still comes through.
    {"\x1b[200~ab\x1b[201~c", {Typed('a'), Typed('b'), Typed('c')}},  // bracketed paste
    {"\x1b[?1;2cx", {Typed('x')}},                                    // device attributes
    {"\x1b[99xy\x1b[99~z", {Typed('y'), Typed('z')}},
    {"\x1b[<0;10;5Mq", {Typed('q')}},             // mouse report
    {"\x1b[12;40Rk", {Typed('k')}},               // cursor position report, not F3
    {"\x1b[E\x1b[G\x1bOE\x1bOZ.", {Typed('.')}},  // keypad 5 and other unknowns
    {"\x1b[[Zw", {Typed('w')}},
    {"\x1b[1 qv", {Typed('v')}},                        // an intermediate byte
    {"\x1b]11;rgb:0000/0000/0000\x07h", {Typed('h')}},  // OSC ended by BEL
    {"\x1b]0;title\x1b\\i", {Typed('i')}},              // OSC ended by ESC backslash
    {"\x1b]0;tit\x1b[Aj", {kUp, Typed('j')}},           // OSC cut short by a new sequence
    // A sequence cut short by a byte that cannot belong to it gives that byte.
    {"\x1b[1;\r", {kEnter}},
    {"\x1b[12\x1b[B", {kDown}},
    {"\x1bO\r", {Extended(24), kEnter}},  // Alt-Shift-O, then Enter
    {"\x1b[[\r", {kEnter}},
    // A control sequence too long to be a key is dropped up to its final byte.
    {"\x1b[" + std::string(100, '1') + "~a", {Typed('a')}},
    {"\x1b[" + std::string(100, ';') + "\rb", {kEnter, Typed('b')}},
    {"\x1b[1" + std::string(40, ';') + "Ac", {Typed('c')}},
    // UTF-8: characters of code page 437 become their codes, others are ignored.
    {"\xc3\xa9", {Typed(130)}},                      // é
    {"\xe2\x96\x91", {Typed(176)}},                  // ░
    {"\xc3\x87\xc2\xa0", {Typed(128), Typed(255)}},  // Ç, no-break space
    {"\xe2\x98\xba"
     "a",
     {Typed('a')}},  // ☺ is code 1's glyph, not a key
    {"\xf0\x9f\x98\x80"
     "b",
     {Typed('b')}},  // an emoji
    {"\xe2\x82\xac"
     "c",
     {Typed('c')}},  // € is not in the code page
    {"\x80\xbf\xc0\xaf\xff\xfe"
     "d",
     {Typed('d')}},  // stray and impossible bytes
    {"\xe0\x80\xaf\xed\xa0\x80\xf4\x90\x80\x80"
     "e",
     {Typed('e')}},  // overlong, surrogate, too big
    {"\xc3"
     "f\xe2\x96"
     "g",
     {Typed('f'), Typed('g')}},       // characters cut short
    {"\x1b\xc3\xa9h", {Typed('h')}},  // Alt with é
};

TEST(KeyDecoderTest, DecodesEveryFormOfEveryKey) {
  for (const Case& c : kCompleteInput) {
    KeyDecoder decoder;
    decoder.Feed(c.bytes, 0);
    EXPECT_EQ(Describe(Drain(decoder, 0)), Describe(c.keys))
        << "bytes: " << testing::PrintToString(c.bytes);
    EXPECT_FALSE(decoder.Deadline().has_value()) << "bytes: " << testing::PrintToString(c.bytes);
  }
}

TEST(KeyDecoderTest, LoneEscapeComesOutWhenItsTimeRunsOut) {
  KeyDecoder decoder;
  decoder.Feed("\x1b", 100);
  EXPECT_EQ(decoder.Deadline(), 100 + kEscapeTimeoutMs);
  EXPECT_EQ(Describe(Drain(decoder, 100 + kEscapeTimeoutMs - 1)), "");
  EXPECT_EQ(Describe(Drain(decoder, 100 + kEscapeTimeoutMs)), Describe({kEsc}));
  EXPECT_FALSE(decoder.Deadline().has_value());
}

struct TimedCase {
  const char* name;
  std::vector<std::pair<std::int64_t, std::string>> arrivals;
  Keys keys;
};

TEST(KeyDecoderTest, TimeDecidesBetweenEscapeAndSequence) {
  const std::vector<TimedCase> cases = {
      {"Alt-A", {{0, "\x1b"}, {10, "a"}}, {Extended(30)}},
      {"Escape then a", {{0, "\x1b"}, {30, "a"}}, {kEsc, Typed('a')}},
      {"at the deadline it is too late",
       {{0, "\x1b"}, {kEscapeTimeoutMs, "a"}},
       {kEsc, Typed('a')}},
      {"split sequence", {{0, "\x1b["}, {10, "1;5"}, {30, "A"}}, {kUp}},
      {"split F5", {{0, "\x1b"}, {5, "[1"}, {10, "5~"}}, {F(5)}},
      {"sequence left unfinished", {{0, "\x1b[1"}, {40, "5~"}}, {Typed('5'), Typed('~')}},
      {"ESC [ alone", {{0, "\x1b["}, {50, "x"}}, {Typed('x')}},
      {"ESC O alone is Alt-Shift-O", {{0, "\x1bO"}, {50, "P"}}, {Extended(24), Typed('P')}},
      {"Escape twice, slowly",
       {{0, "\x1b"}, {100, "\x1b"}, {200, "[B"}},
       {kEsc, kEsc, Typed('['), Typed('B')}},
      {"split UTF-8", {{0, "\xe2"}, {3, "\x96"}, {6, "\x91"}}, {Typed(176)}},
      {"UTF-8 left unfinished", {{0, "\xc3"}, {40, "\xa9z"}}, {Typed('z')}},
      {"unknown sequence, then text", {{0, "\x1b[200~"}, {5, "ok"}}, {Typed('o'), Typed('k')}},
  };
  for (const TimedCase& c : cases) {
    KeyDecoder decoder;
    Keys keys;
    for (const auto& [time, bytes] : c.arrivals) {
      // The caller asks for keys whenever bytes come and whenever a deadline passes.
      if (auto deadline = decoder.Deadline(); deadline && *deadline <= time) {
        for (const Key& key : Drain(decoder, *deadline)) keys.push_back(key);
      }
      decoder.Feed(bytes, time);
      for (const Key& key : Drain(decoder, time)) keys.push_back(key);
    }
    for (const Key& key : Drain(decoder, c.arrivals.back().first + 1000)) keys.push_back(key);
    EXPECT_EQ(Describe(keys), Describe(c.keys)) << c.name;
    EXPECT_FALSE(decoder.Deadline().has_value()) << c.name;
  }
}

TEST(KeyDecoderTest, LateBytesSettleWhatWaitedEvenWithoutAskingInBetween) {
  KeyDecoder decoder;
  decoder.Feed("\x1b", 0);
  decoder.Feed("a", kEscapeTimeoutMs);
  EXPECT_EQ(Describe(Drain(decoder, kEscapeTimeoutMs)), Describe({kEsc, Typed('a')}));
}

TEST(KeyDecoderTest, EachArrivalMovesTheDeadline) {
  KeyDecoder decoder;
  decoder.Feed("\x1b[", 0);
  decoder.Feed("1;", 20);
  EXPECT_EQ(decoder.Deadline(), 20 + kEscapeTimeoutMs);
  decoder.Feed("2", 40);
  EXPECT_EQ(decoder.Deadline(), 40 + kEscapeTimeoutMs);
  decoder.Feed("B", 60);
  EXPECT_EQ(Describe(Drain(decoder, 60)), Describe({kDown}));
  EXPECT_FALSE(decoder.Deadline().has_value());
}

// Random byte strings, drawn mostly from the bytes that make up sequences so
// that they hit the decoder's corners, fed in random pieces at random gaps.
std::string RandomBytes(std::mt19937& random) {
  static const std::string kInteresting =
      "\x1b\x1b\x1b[[[OOO];;012345~~ABCDPZ$^@\\\x07\r\x7f\xc3\xe2\xf0\x9f\x96\xa9";
  std::uniform_int_distribution<int> length(0, 40);
  std::uniform_int_distribution<int> anyByte(0, 255);
  std::uniform_int_distribution<std::size_t> pick(0, kInteresting.size() - 1);
  std::string bytes;
  for (int i = length(random); i > 0; --i) {
    bytes += random() % 3 == 0 ? static_cast<char>(anyByte(random)) : kInteresting[pick(random)];
  }
  return bytes;
}

TEST(KeyDecoderTest, RandomInputNeverGivesABareZeroAndAlwaysSettles) {
  std::mt19937 random(20240611);
  std::uniform_int_distribution<int> gap(0, 40);
  for (int round = 0; round < 5000; ++round) {
    KeyDecoder decoder;
    std::int64_t now = 0;
    for (int piece = static_cast<int>(random() % 6); piece >= 0; --piece) {
      now += gap(random);
      decoder.Feed(RandomBytes(random), now);
      for (const Key& key : Drain(decoder, now)) ASSERT_NE(key, Key{}) << "round " << round;
    }
    for (const Key& key : Drain(decoder, now + 1000)) ASSERT_NE(key, Key{}) << "round " << round;
    ASSERT_FALSE(decoder.Deadline().has_value()) << "round " << round;
  }
}

TEST(KeyDecoderTest, HowBytesArePiecedWithinTheTimeoutChangesNothing) {
  std::mt19937 random(7);
  for (int round = 0; round < 5000; ++round) {
    const std::string bytes = RandomBytes(random);
    KeyDecoder whole;
    whole.Feed(bytes, 0);
    KeyDecoder pieced;
    for (std::size_t at = 0; at < bytes.size();) {
      const std::size_t length = 1 + random() % 4;
      pieced.Feed(std::string_view(bytes).substr(at, length), 0);
      at += length;
    }
    ASSERT_EQ(Describe(Drain(pieced, 1000)), Describe(Drain(whole, 1000)))
        << "bytes: " << testing::PrintToString(bytes);
  }
}

}  // namespace
