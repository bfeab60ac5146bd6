#include "encoding/key_decoder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "scripted_console.h"

namespace {

using console::Key;
using keys::kAltKeyWindowMs;
using keys::KeyDecoder;
using keys::kSequenceTimeoutMs;
namespace scan = console::scan;

using Keys = std::vector<Key>;

constexpr Key Extended(std::uint8_t scanCode) { return Key{0, scanCode}; }
constexpr Key Typed(unsigned char code) { return Key{code, 0}; }
constexpr Key F(int n) {
  return Extended(static_cast<std::uint8_t>(n <= 10   ? scan::F1 + n - 1
                                            : n == 11 ? scan::F11
                                                      : scan::F12));
}
// The PC keyboard's codes for function keys with a modifier.
constexpr Key ShiftF(int n) {
  return Extended(static_cast<std::uint8_t>(n <= 10 ? 84 + n - 1 : 135 + n - 11));
}
constexpr Key CtrlF(int n) {
  return Extended(static_cast<std::uint8_t>(n <= 10 ? 94 + n - 1 : 137 + n - 11));
}
constexpr Key AltF(int n) {
  return Extended(static_cast<std::uint8_t>(n <= 10 ? 104 + n - 1 : 139 + n - 11));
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
const Key kMiddle = Extended(76);
const Key kEsc = Typed(27);
const Key kEnter = Typed(13);
const Key kBackspace = Typed(8);
const Key kAltA = Extended(30);
const Key kAltBracket = Extended(26);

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

// Bytes arriving at their times (ms), as a back end feeds them: it asks for
// keys whenever bytes come and whenever a deadline passes, and at last once
// every wait is long over.
Keys DecodeArrivals(KeyDecoder& decoder,
                    const std::vector<std::pair<std::int64_t, std::string>>& arrivals) {
  Keys keys;
  for (const auto& [time, bytes] : arrivals) {
    if (auto deadline = decoder.Deadline(); deadline && *deadline <= time) {
      for (const Key& key : Drain(decoder, *deadline)) keys.push_back(key);
    }
    decoder.Feed(bytes, time);
    for (const Key& key : Drain(decoder, time)) keys.push_back(key);
  }
  for (const Key& key : Drain(decoder, arrivals.back().first + 1000)) keys.push_back(key);
  return keys;
}

struct Case {
  std::string bytes;
  Keys keys;
};

// Complete input, all arriving at once: the keys come out without waiting and
// nothing is left pending.
void ExpectKeys(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    KeyDecoder decoder;
    decoder.Feed(c.bytes, 0);
    EXPECT_EQ(Describe(Drain(decoder, 0)), Describe(c.keys))
        << "bytes: " << testing::PrintToString(c.bytes);
    EXPECT_FALSE(decoder.Deadline().has_value()) << "bytes: " << testing::PrintToString(c.bytes);
  }
}

TEST(KeyDecoderTest, DecodesEveryFormOfEveryKeyAlone) {
  ExpectKeys({
      // F1-F4 in the forms of xterm (SS3), PuTTY/rxvt (ESC [ 11~) and the Linux console.
      {"\x1bOP\x1bOQ\x1bOR\x1bOS", {F(1), F(2), F(3), F(4)}},
      {"\x1b[11~\x1b[12~\x1b[13~\x1b[14~", {F(1), F(2), F(3), F(4)}},
      {"\x1b[[A\x1b[[B\x1b[[C\x1b[[D\x1b[[E", {F(1), F(2), F(3), F(4), F(5)}},
      {"\x1b[15~\x1b[17~\x1b[18~\x1b[19~", {F(5), F(6), F(7), F(8)}},
      {"\x1b[20~\x1b[21~\x1b[23~\x1b[24~", {F(9), F(10), F(11), F(12)}},
      // Cursor keys, normal and application mode, and the keypad's middle key.
      {"\x1b[A\x1b[B\x1b[C\x1b[D", {kUp, kDown, kRight, kLeft}},
      {"\x1bOA\x1bOB\x1bOC\x1bOD", {kUp, kDown, kRight, kLeft}},
      {"\x1b[H\x1b[F\x1bOH\x1bOF", {kHome, kEnd, kHome, kEnd}},
      {"\x1b[1~\x1b[2~\x1b[3~\x1b[4~\x1b[5~\x1b[6~",
       {kHome, kInsert, kDelete, kEnd, kPageUp, kPageDown}},
      {"\x1b[7~\x1b[8~", {kHome, kEnd}},  // rxvt
      {"\x1b[E\x1b[G\x1bOE", {kMiddle, kMiddle, kMiddle}},
      {"\x1b[Z", {kShiftTab}},
      // The numeric keypad in application mode, with or without a modifier.
      {"\x1bOM\x1bOp\x1bOq\x1bOy\x1bOn", {kEnter, Typed('0'), Typed('1'), Typed('9'), Typed('.')}},
      {"\x1bOk\x1bOm\x1bOj\x1bOo", {Typed('+'), Typed('-'), Typed('*'), Typed('/')}},
      {"\x1bO5q\x1bO2M", {Typed('1'), kEnter}},
      // Alt with a letter (either case), a digit, another key of the keyboard,
      // or with Ctrl and a letter (sent as its control character).
      {"\x1bq\x1bw\x1b"
       "a\x1bz\x1bm\x1bp\x1bl",
       {Extended(16), Extended(17), kAltA, Extended(44), Extended(50), Extended(25), Extended(38)}},
      {"\x1bQ\x1bM", {Extended(16), Extended(50)}},
      {"\x1b"
       "1\x1b"
       "9\x1b"
       "0\x1b!",
       {Extended(120), Extended(128), Extended(129), Extended(120)}},
      {"\x1b-\x1b=\x1b/\x1b;\x1b,\x1b`",
       {Extended(130), Extended(131), Extended(53), Extended(39), Extended(51), Extended(41)}},
      {"\x1b\x7f\x1b\x08\x1b\r\x1b\t\x1b\x03",
       {Extended(14), Extended(14), Extended(28), Extended(165), Extended(46)}},
      {"\x1b x", {Typed(' '), Typed('x')}},  // Alt-Space is a space, as on the PC keyboard
      // ESC ESC: the first is Escape, unless a key sequence follows (below).
      {"\x1b\x1b"
       "a",
       {kEsc, kAltA}},
      // Control bytes. NUL (Ctrl-Space, Ctrl-@, Ctrl-2) is the PC keyboard's Ctrl-2.
      {"\x7f\x08\r\n", {kBackspace, kBackspace, kEnter, kEnter}},
      {"\x03\x01\x04\x06\x13\t\x11\x1a",
       {Typed(3), Typed(1), Typed(4), Typed(6), Typed(19), Typed(9), Typed(17), Typed(26)}},
      {std::string("a\0b", 3), {Typed('a'), Extended(3), Typed('b')}},
      {" ~09azAZ",
       {Typed(' '), Typed('~'), Typed('0'), Typed('9'), Typed('a'), Typed('z'), Typed('A'),
        Typed('Z')}},
      // A sequence cut short by a byte that cannot belong to it was typed: Alt
      // with its introducer, then what came after it, then that byte.
      {"\x1b[1;\r", {kAltBracket, Typed('1'), Typed(';'), kEnter}},
      {"\x1b[12\x1b[B", {kAltBracket, Typed('1'), Typed('2'), kDown}},
      {"\x1bO\r", {Extended(24), kEnter}},  // Alt-Shift-O, then Enter
      {"\x1b[\r", {kAltBracket, kEnter}},   // Alt-[, then Enter
      {"\x1b[[\r", {kAltBracket, Typed('['), kEnter}},
      {"\x1b[[Z", {}},  // no Linux console key, but a whole sequence
      {"\x1b[[5", {kAltBracket, Typed('['), Typed('5')}},
      // A control sequence too long to be a key, but whole, is dropped whole.
      {"\x1b[" + std::string(100, '1') + "~a", {Typed('a')}},
      {"\x1b[1" + std::string(40, ';') + "Ac", {Typed('c')}},
      {"\x1b[?64;1;2;6;9;15;16;17;18;21;22;28cd", {Typed('d')}},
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
       {Typed('f'), Typed('g')}},  // characters cut short
      // Alt with é has no code: the Escape key, then é.
      {"\x1b\xc3\xa9h", {kEsc, Typed(130), Typed('h')}},
  });
}

// Each terminal's way of sending a key with Shift, Ctrl or Alt gives the PC
// keyboard's code for it; with more than one modifier, Alt wins over Ctrl and
// Ctrl over Shift.
TEST(KeyDecoderTest, ModifiedKeysGiveThePcKeyboardsCodes) {
  ExpectKeys({
      // xterm and everything like it: ESC [ n ; m ~ and ESC [ 1 ; m <letter>.
      {"\x1b[21;2~\x1b[21;5~\x1b[21;3~", {ShiftF(10), CtrlF(10), AltF(10)}},
      {"\x1b[1;2P\x1b[1;5Q\x1b[1;3R\x1b[1;2S", {ShiftF(1), CtrlF(2), AltF(3), ShiftF(4)}},
      {"\x1b[15;2~\x1b[17;5~\x1b[20;3~", {ShiftF(5), CtrlF(6), AltF(9)}},
      {"\x1b[23;2~\x1b[24;2~\x1b[23;5~\x1b[24;5~\x1b[23;3~\x1b[24;3~",
       {ShiftF(11), ShiftF(12), CtrlF(11), CtrlF(12), AltF(11), AltF(12)}},
      // Older xterms and Konsole put the modifier in SS3, alone.
      {"\x1bO5P\x1bO2Q\x1bO1;3S", {CtrlF(1), ShiftF(2), AltF(4)}},
      // Several modifiers; Meta (9) and kitty's Super and Hyper count as Alt.
      {"\x1b[15;6~\x1b[21;7~\x1b[21;8~\x1b[21;9~\x1b[21;17~",
       {CtrlF(5), AltF(10), AltF(10), AltF(10), AltF(10)}},
      // F13-F20, which the Linux console and rxvt send for Shift-F3 to Shift-F10;
      // 28 and 29 are also Help and Do.
      {"\x1b[25~\x1b[26~\x1b[28~\x1b[29~", {ShiftF(3), ShiftF(4), ShiftF(5), ShiftF(6)}},
      {"\x1b[31~\x1b[32~\x1b[33~\x1b[34~", {ShiftF(7), ShiftF(8), ShiftF(9), ShiftF(10)}},
      {"\x1b[34;5~", {CtrlF(10)}},
      // Ctrl with the cursor and editing keys.
      {"\x1b[1;5D\x1b[1;5C\x1b[1;5F\x1b[6;5~\x1b[1;5H\x1b[5;5~",
       {Extended(115), Extended(116), Extended(117), Extended(118), Extended(119), Extended(132)}},
      {"\x1b[1;5A\x1b[1;5B\x1b[2;5~\x1b[3;5~\x1b[1;5E",
       {Extended(141), Extended(145), Extended(146), Extended(147), Extended(143)}},
      // Alt with them, and Ctrl-Alt-Del.
      {"\x1b[1;3H\x1b[1;3A\x1b[5;3~\x1b[1;3D\x1b[1;3C",
       {Extended(151), Extended(152), Extended(153), Extended(155), Extended(157)}},
      {"\x1b[1;3F\x1b[1;3B\x1b[6;3~\x1b[2;3~\x1b[3;3~\x1b[3;7~",
       {Extended(159), Extended(160), Extended(161), Extended(162), Extended(163), Extended(163)}},
      // Shift with them is the key alone, as on the PC keyboard.
      {"\x1b[1;2A\x1b[1;2D\x1b[3;2~\x1b[1;2H", {kUp, kLeft, kDelete, kHome}},
      // The modifier alone as the parameter (xterm's modifyCursorKeys=1).
      {"\x1b[5A\x1b[3D", {Extended(141), Extended(155)}},
      // rxvt: '^' Ctrl, '$' Shift, '@' Ctrl-Shift; ESC [ a..d Shift and ESC O a..d
      // Ctrl with the arrows.
      {"\x1b[21^\x1b[23$\x1b[24@\x1b[34^\x1b[11^",
       {CtrlF(10), ShiftF(11), CtrlF(12), CtrlF(10), CtrlF(1)}},
      {"\x1b[2$\x1b[3^\x1b[7@\x1b[8^\x1b[5^\x1b[6^\x1b[2^\x1b[7$",
       {kInsert, Extended(147), Extended(119), Extended(117), Extended(132), Extended(118),
        Extended(146), kHome}},
      {"\x1b[a\x1b[b\x1b[c\x1b[d", {kUp, kDown, kRight, kLeft}},
      {"\x1bOa\x1bOb\x1bOc\x1bOd", {Extended(141), Extended(145), Extended(116), Extended(115)}},
      // rxvt and PuTTY send Alt with a key sequence as ESC before it.
      {"\x1b\x1b[21~\x1b\x1b[A\x1b\x1bOP\x1b\x1b[[A", {AltF(10), Extended(152), AltF(1), AltF(1)}},
      // Back-tab with a modifier.
      {"\x1b[1;5Z\x1b[1;3Z\x1b[1;2Z", {Extended(148), Extended(165), kShiftTab}},
      // xterm's modifyOtherKeys (ESC [ 27 ; m ; c ~) and the CSI u form.
      {"\x1b[27;5;97~\x1b[27;3;97~\x1b[27;2;97~\x1b[27;5;9~",
       {Typed(1), kAltA, Typed('A'), Extended(148)}},
      {"\x1b[97;5u\x1b[65;7u\x1b[13;2u\x1b[13;3u\x1b[27u\x1b[127;5u\x1b[9;2u\x1b[233u",
       {Typed(1), kAltA, kEnter, Extended(28), kEsc, kBackspace, kShiftTab, Typed(130)}},
      {"\x1b[64;5u\x1b[91;5u", {Extended(3), kEsc}},     // Ctrl-@, Ctrl-[
      {"\x1b[49;5u\x1b[0u\x1b[97;300uz", {Typed('z')}},  // no such keys
      // Caps Lock and Num Lock (kitty's 64 and 128) modify nothing.
      {"\x1b[21;65~\x1b[1;129A", {F(10), kUp}},
  });
}

// Only F10 alone may leave the program, so no form of F10 with a modifier may
// come out as F10.
TEST(KeyDecoderTest, NoModifiedF10PassesForF10) {
  for (int modifier = 2; modifier <= 64; ++modifier) {
    for (const int locks : {0, 64, 128}) {
      const std::string m = std::to_string(modifier + locks);
      for (const std::string& bytes : {"\x1b[21;" + m + "~", "\x1b\x1b[21;" + m + "~",
                                       "\x1b[34;" + m + "~", "\x1b[21;" + m + "^"}) {
        KeyDecoder decoder;
        decoder.Feed(bytes, 0);
        const Keys keys = Drain(decoder, 0);
        ASSERT_EQ(keys.size(), 1u) << testing::PrintToString(bytes);
        EXPECT_EQ(keys[0].code, 0) << testing::PrintToString(bytes);
        EXPECT_NE(keys[0], F(10)) << testing::PrintToString(bytes);
      }
    }
  }
}

// What a terminal sends that no key makes (replies to queries the program never
// makes, reports it never asks for) is dropped whole, and what follows it still
// comes through.
TEST(KeyDecoderTest, RepliesAndReportsAreNoKeys) {
  ExpectKeys({
      // Bracketed paste: the markers go, the pasted text is typed.
      {"\x1b[200~ab\r\x1b[201~c", {Typed('a'), Typed('b'), kEnter, Typed('c')}},
      {"\x1b[?1;2cx\x1b[>1;10;0cy", {Typed('x'), Typed('y')}},      // device attributes
      {"\x1b[12;40Rk\x1b[1;1Rl", {Typed('k'), Typed('l')}},         // cursor position reports
      {"\x1b[I\x1b[Om", {Typed('m')}},                              // focus in and out
      {"\x1b[<0;10;5Mq\x1b[<0;10;5mr", {Typed('q'), Typed('r')}},   // mouse, SGR form
      {"\x1b[M !!s\x1b[M\x1b\x1b\x1bt", {Typed('s'), Typed('t')}},  // mouse, X10 form
      {"\x1b[32;10;5Mu", {Typed('u')}},                             // mouse, urxvt form
      {"\x1b[?2004;2$yv", {Typed('v')}},                            // a mode report
      {"\x1b[8;25;80tw", {Typed('w')}},                             // a window size report
      {"\x1b[99xy\x1b[99~z\x1b[1:2Aa", {Typed('y'), Typed('z'), Typed('a')}},
      {"\x1bOZ\x1b[[Zw", {Typed('w')}},
      {"\x1bP1$r0m\x1b\\2", {Typed('2')}},  // a setting's report (DECRQSS)
      {"\x1b_Gi=1;OK\x1b\\3\x1b^x\x07"
       "4",
       {Typed('3'), Typed('4')}},                         // APC and PM
      {"\x1b[1 qv", {Typed('v')}},                        // an intermediate byte
      {"\x1b]11;rgb:0000/0000/0000\x07h", {Typed('h')}},  // OSC ended by BEL
      {"\x1b]0;title\x1b\\i", {Typed('i')}},              // OSC ended by ESC backslash
  });
}

// Alt-], Alt-^, Alt-_ and Alt-P begin as a string would. Unless the string's
// terminator ends it in time, they are those keys, and what was typed after
// them is typed: nothing is lost.
TEST(KeyDecoderTest, AStringThatNeverEndsWasTyped) {
  const Key altRightBracket = Extended(27);
  const Key altCaret = Extended(125);
  const Key altUnderscore = Extended(130);
  const Key altP = Extended(25);
  struct StringCase {
    const char* name;
    std::vector<std::pair<std::int64_t, std::string>> arrivals;
    Keys keys;
  };
  const std::vector<StringCase> cases = {
      {"Alt-] then 250 at 60 ms a key",
       {{0, "\x1b]"}, {60, "2"}, {120, "5"}, {180, "0"}, {400, "\r"}},
       {altRightBracket, Typed('2'), Typed('5'), Typed('0'), kEnter}},
      {"Alt-] then digits and Enter at once",
       {{0, "\x1b]"}, {50, "25\r"}},
       {altRightBracket, Typed('2'), Typed('5'), kEnter}},
      {"Alt-^ alone", {{0, "\x1b^"}}, {altCaret}},
      {"Alt-_ then a key late", {{0, "\x1b_"}, {300, "7"}}, {altUnderscore, Typed('7')}},
      {"Alt-P then Esc late", {{0, "\x1bP1"}, {200, "\x1b"}}, {altP, Typed('1'), kEsc}},
      {"OSC cut short by a new sequence",
       {{0, "\x1b]0;tit\x1b[Aj"}},
       {altRightBracket, Typed('0'), Typed(';'), Typed('t'), Typed('i'), Typed('t'), kUp,
        Typed('j')}},
      {"a reply split by a slow link",
       {{0, "\x1b]11;rgb:0"}, {80, "/0/0\x1b"}, {160, "\\8"}},
       {Typed('8')}},
      {"a reply whose end came too late",
       {{0, "\x1bP1$r"}, {200, "0m\x1b\\"}},
       {altP, Typed('1'), Typed('$'), Typed('r'), Typed('0'), Typed('m'), Extended(43)}},
  };
  for (const StringCase& c : cases) {
    KeyDecoder decoder;
    EXPECT_EQ(Describe(DecodeArrivals(decoder, c.arrivals)), Describe(c.keys)) << c.name;
  }
}

// ESC and a character together are Alt with the key, and carry the character
// for a typed line, where they count as the Escape key and that character.
// Alt that a terminal names in a sequence of its own is no Escape, and
// carries none.
TEST(KeyDecoderTest, AltFromEscapeAndACharacterCarriesTheCharacter) {
  const std::vector<Case> cases = {
      {"\x1b"
       "a",
       {script::WithCharacter(kAltA, 'a')}},
      {"\x1b"
       "A",
       {script::WithCharacter(kAltA, 'A')}},
      {"\x1b"
       "5",
       {script::WithCharacter(Extended(124), '5')}},
      {"\x1b\x7f", {script::WithCharacter(Extended(14), '\b')}},
      {"\x1b\r", {script::WithCharacter(Extended(28), '\r')}},
      {"\x1b ", {script::WithCharacter(Typed(' '), ' ')}},
      {"\x1b[97;3u", {kAltA}},
      {"\x1b[27;3;53~", {Extended(124)}},
  };
  for (const Case& c : cases) {
    KeyDecoder decoder;
    decoder.Feed(c.bytes, 0);
    EXPECT_EQ(Drain(decoder, 1000), c.keys) << "bytes: " << testing::PrintToString(c.bytes);
  }
  // Alt-] begins as a string would, and is Alt-] once its time runs out.
  KeyDecoder late;
  EXPECT_EQ(DecodeArrivals(late, {{0, "\x1b]"}}), (Keys{script::WithCharacter(Extended(27), ']')}));
}

// Whatever arrives within the time a sequence may take holds as that
// sequence: an ESC alone and then its string's introducer, a mouse report
// split after its first byte. And a reply of any length that ends is dropped
// whole, while memory for it stays bounded.
TEST(KeyDecoderTest, SplitAndLongRepliesAreDroppedWhole) {
  const std::string base64(300, 'Q');
  const std::string longer(100000, 'Q');
  const std::string hex(300, 'A');
  std::string parameters;
  for (int i = 0; i < 150; ++i) parameters += "1;";
  struct LongCase {
    const char* name;
    std::vector<std::pair<std::int64_t, std::string>> arrivals;
    Keys keys;
  };
  const std::vector<LongCase> cases = {
      {"a string whose ESC came 30 ms before it",
       {{0, "1\x1b"}, {30, "]11;rgb:0000/0000/0000\x07"}, {40, "2"}},
       {Typed('1'), Typed('2')}},
      {"a string whose ESC came 90 ms before it",
       {{0, "1\x1b"}, {90, "P1$r0m\x1b\\2"}},
       {Typed('1'), Typed('2')}},
      {"Escape, then ] late, and no string",
       {{0, "\x1b"}, {60, "]"}, {300, "5"}},
       {kEsc, Typed(']'), Typed('5')}},
      {"a mouse report split after its first byte",
       {{0, "1\x1b[M "}, {50, "!!"}, {60, "2"}},
       {Typed('1'), Typed('2')}},
      {"a 300-byte clipboard reply",
       {{0, "1\x1b]52;c;" + base64 + "\x07" + "2"}},
       {Typed('1'), Typed('2')}},
      {"a 100,000-byte clipboard reply",
       {{0, "1\x1b]52;c;" + longer}, {10, longer + "\x1b\\2"}},
       {Typed('1'), Typed('2')}},
      {"a 300-byte capability reply",
       {{0, "1\x1bP1+r" + hex + "\x1b\\2"}},
       {Typed('1'), Typed('2')}},
      {"a control sequence of 300 parameter bytes",
       {{0, "1\x1b[" + parameters + "m2"}},
       {Typed('1'), Typed('2')}},
      // Cut short, a string that ran on past what is kept of it was no typing.
      {"an endless reply cut short",
       {{0, "1\x1b]52;c;" + longer}, {500, "2"}},
       {Typed('1'), Typed('2')}},
  };
  for (const LongCase& c : cases) {
    KeyDecoder decoder;
    EXPECT_EQ(Describe(DecodeArrivals(decoder, c.arrivals)), Describe(c.keys)) << c.name;
  }
}

TEST(KeyDecoderTest, LoneEscapeComesOutWhenItsTimeRunsOut) {
  KeyDecoder decoder;
  decoder.Feed("\x1b", 100);
  EXPECT_EQ(decoder.Deadline(), 100 + kSequenceTimeoutMs);
  EXPECT_EQ(Describe(Drain(decoder, 100 + kSequenceTimeoutMs - 1)), "");
  EXPECT_EQ(Describe(Drain(decoder, 100 + kSequenceTimeoutMs)), Describe({kEsc}));
  EXPECT_FALSE(decoder.Deadline().has_value());
}

// What a back end waits at most before it asks again: forever with nothing
// unsettled, up to the deadline otherwise, and never 0, which would spin.
TEST(KeyDecoderTest, WaitTimeoutRunsToTheDeadlineAndNeverToZero) {
  KeyDecoder decoder;
  EXPECT_EQ(decoder.WaitTimeoutMs(0), -1);
  decoder.Feed("\x1b", 100);
  EXPECT_EQ(decoder.WaitTimeoutMs(100), kSequenceTimeoutMs);
  EXPECT_EQ(decoder.WaitTimeoutMs(100 + kSequenceTimeoutMs - 1), 1);
  EXPECT_EQ(decoder.WaitTimeoutMs(100 + kSequenceTimeoutMs), 1);
  EXPECT_EQ(decoder.WaitTimeoutMs(100 + kSequenceTimeoutMs + 5000), 1);
  Drain(decoder, 100 + kSequenceTimeoutMs);
  EXPECT_EQ(decoder.WaitTimeoutMs(100 + kSequenceTimeoutMs), -1);
}

struct TimedCase {
  const char* name;
  std::vector<std::pair<std::int64_t, std::string>> arrivals;
  Keys keys;
};

TEST(KeyDecoderTest, TimeDecidesBetweenEscapeAltAndSequence) {
  const std::vector<TimedCase> cases = {
      // A slow link splits a key anywhere; it stays one key.
      {"split right after ESC", {{0, "\x1b"}, {40, "[21~"}}, {F(10)}},
      {"split inside the parameters", {{0, "\x1b[2"}, {40, "1~"}}, {F(10)}},
      {"split before the modifier", {{0, "\x1b[21;"}, {60, "5~"}}, {CtrlF(10)}},
      {"split in three", {{0, "\x1b"}, {90, "[1"}, {180, "5~"}}, {F(5)}},
      {"split SS3", {{0, "\x1b"}, {60, "O"}, {120, "P"}}, {F(1)}},
      {"split after an Alt prefix", {{0, "\x1b\x1b"}, {50, "[21~"}}, {AltF(10)}},
      // Alt with a key comes in one read, or nearly.
      {"Alt-A in one read",
       {{0,
         "\x1b"
         "a"}},
       {kAltA}},
      {"Alt-A split", {{0, "\x1b"}, {10, "a"}}, {kAltA}},
      {"Alt-1 split", {{0, "\x1b"}, {kAltKeyWindowMs - 1, "1"}}, {Extended(120)}},
      // Typed apart, they are two keys, as soon as the second comes.
      {"Esc then a digit at 50 ms", {{0, "\x1b"}, {50, "5"}}, {kEsc, Typed('5')}},
      {"at the end of the Alt window", {{0, "\x1b"}, {kAltKeyWindowMs, "a"}}, {kEsc, Typed('a')}},
      {"Esc then Enter", {{0, "\x1b"}, {40, "\r"}}, {kEsc, kEnter}},
      {"Esc then a late Esc", {{0, "\x1b"}, {40, "\x1b"}}, {kEsc, kEsc}},
      {"Esc Esc quickly, nothing after", {{0, "\x1b\x1b"}}, {kEsc, kEsc}},
      {"Esc then [ late, nothing after", {{0, "\x1b"}, {50, "["}}, {kEsc, Typed('[')}},
      {"Esc then O late, then Enter",
       {{0, "\x1b"}, {50, "O"}, {60, "\r"}},
       {kEsc, Typed('O'), kEnter}},
      {"ESC O alone is Alt-Shift-O", {{0, "\x1bO"}, {150, "P"}}, {Extended(24), Typed('P')}},
      {"ESC [ alone is Alt-[", {{0, "\x1b["}, {150, "x"}}, {Extended(26), Typed('x')}},
      {"Escape twice, slowly",
       {{0, "\x1b"}, {kSequenceTimeoutMs, "\x1b"}, {2 * kSequenceTimeoutMs, "[B"}},
       {kEsc, kEsc, Typed('['), Typed('B')}},
      // A sequence left unfinished when its time runs out was typed; a
      // character left unfinished is dropped.
      {"sequence left unfinished",
       {{0, "\x1b[1"}, {150, "5~"}},
       {kAltBracket, Typed('1'), Typed('5'), Typed('~')}},
      {"split UTF-8", {{0, "\xe2"}, {3, "\x96"}, {60, "\x91"}}, {Typed(176)}},
      {"UTF-8 left unfinished", {{0, "\xc3"}, {150, "\xa9z"}}, {Typed('z')}},
      // A mouse report's bytes may come split, as a sequence's may: each within
      // 100 ms of the one before is the report's; later, the report is gone
      // and the byte is a key.
      {"split mouse report", {{0, "\x1b[M"}, {10, " !"}, {20, "!q"}}, {Typed('q')}},
      {"mouse report split by 60 ms", {{0, "\x1b[M "}, {60, "!!2"}}, {Typed('2')}},
      {"mouse report cut short",
       {{0, "\x1b[M "}, {150, "250"}},
       {Typed('2'), Typed('5'), Typed('0')}},
      {"unknown sequence, then text", {{0, "\x1b[200~"}, {5, "ok"}}, {Typed('o'), Typed('k')}},
  };
  for (const TimedCase& c : cases) {
    KeyDecoder decoder;
    EXPECT_EQ(Describe(DecodeArrivals(decoder, c.arrivals)), Describe(c.keys)) << c.name;
    EXPECT_FALSE(decoder.Deadline().has_value()) << c.name;
  }
}

TEST(KeyDecoderTest, LateBytesSettleWhatWaitedEvenWithoutAskingInBetween) {
  for (const std::int64_t late : {kAltKeyWindowMs, kSequenceTimeoutMs, 10 * kSequenceTimeoutMs}) {
    KeyDecoder decoder;
    decoder.Feed("\x1b", 0);
    decoder.Feed("a", late);
    EXPECT_EQ(Describe(Drain(decoder, late)), Describe({kEsc, Typed('a')})) << late;
  }
}

TEST(KeyDecoderTest, EachArrivalMovesTheDeadline) {
  KeyDecoder decoder;
  decoder.Feed("\x1b[", 0);
  decoder.Feed("1;", 80);
  EXPECT_EQ(decoder.Deadline(), 80 + kSequenceTimeoutMs);
  decoder.Feed("2", 160);
  EXPECT_EQ(decoder.Deadline(), 160 + kSequenceTimeoutMs);
  decoder.Feed("B", 240);
  EXPECT_EQ(Describe(Drain(decoder, 240)), Describe({kDown}));
  EXPECT_FALSE(decoder.Deadline().has_value());
}

// Random byte strings, drawn mostly from the bytes that make up sequences so
// that they hit the decoder's corners, fed in random pieces at random gaps.
std::string RandomBytes(std::mt19937& random) {
  static const std::string kInteresting =
      "\x1b\x1b\x1b\x1b[[[[OOO];;;0123456789~~ABCDEFGHPZMmau$^@\\\x07\r\t\x7f\xc3\xe2\xf0\x9f"
      "\x96\xa9";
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
  // Gaps on both sides of the Alt window and of the sequence timeout.
  std::uniform_int_distribution<int> gap(0, static_cast<int>(2 * kSequenceTimeoutMs));
  for (int round = 0; round < 5000; ++round) {
    KeyDecoder decoder;
    std::int64_t now = 0;
    std::size_t bytesFed = 0;
    std::size_t keysOut = 0;
    for (int piece = static_cast<int>(random() % 6); piece >= 0; --piece) {
      now += gap(random);
      const std::string bytes = RandomBytes(random);
      bytesFed += bytes.size();
      decoder.Feed(bytes, now);
      for (const Key& key : Drain(decoder, now)) {
        ASSERT_NE(key, Key{}) << "round " << round;
        ++keysOut;
      }
    }
    for (const Key& key : Drain(decoder, now + kSequenceTimeoutMs)) {
      ASSERT_NE(key, Key{}) << "round " << round;
      ++keysOut;
    }
    ASSERT_FALSE(decoder.Deadline().has_value()) << "round " << round;
    ASSERT_LE(keysOut, bytesFed) << "round " << round;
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
