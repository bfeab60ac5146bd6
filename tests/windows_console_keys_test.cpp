// The Windows console's key events as the program gets them: the same PC codes
// as the terminal back end gives for the same keys.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scripted_console.h"
#include "windows/console_keys.h"

namespace {

using console::Key;
using script::Char;
using script::Extended;
using script::WithCharacter;
using windows_console::KeyEvent;
using windows_console::KeyTranslator;
namespace control = windows_console::control;
namespace scan = console::scan;

// The tests hold down the left-hand Ctrl and Alt; the right-hand Alt appears just in the AltGr
// combination below.
constexpr std::uint32_t kShift = control::kShift;
constexpr std::uint32_t kCtrl = control::kLeftCtrl;
constexpr std::uint32_t kAlt = control::kLeftAlt;
// Windows reports AltGr as right Alt together with left Ctrl. A chord of left Alt and Ctrl on A is
// expected to give Alt-a, while this pair on Q with the character @ must give plain @, so the two
// combinations cannot be treated alike.
constexpr std::uint32_t kAltGraph = control::kRightAlt | control::kLeftCtrl;

// Builds a single key press with a repeat count of 1. Letters and digits have their upper-case
// ASCII code as virtual key, hence '7' and 'Q' in the calls; a character of 0 means that the event
// carries none.
KeyEvent Down(std::uint16_t virtualKey, char16_t character = 0, std::uint32_t controls = 0) {
  return KeyEvent{true, 1, virtualKey, character, controls};
}

// One translator takes the whole list, so anything it remembers from one event can affect the
// next. The events have to go in together when a test is about their sequence.
std::vector<Key> KeysOf(const std::vector<KeyEvent>& events) {
  KeyTranslator translator;
  std::vector<Key> keys;
  for (const KeyEvent& event : events) {
    // An event may give no key, one or several, so the queue is emptied until Next returns nothing
    // before the following event goes in.
    translator.Take(event);
    while (const auto key = translator.Next()) keys.push_back(*key);
  }
  return keys;
}

// The keys are the complete expected result in order; an empty list means that the event must give
// nothing at all.
struct Case {
  const char* name;
  KeyEvent event;
  std::vector<Key> keys;
};

TEST(WindowsConsoleKeys, EachEventGivesTheKeyTheTerminalGives) {
  const Case cases[] = {
      {"digit", Down('7', u'7'), {Char('7')}},
      {"capital letter", Down('Q', u'Q', kShift), {Char('Q')}},
      {"Enter", Down(0x0D, u'\r'), {script::kEnter}},
      {"Ctrl-Enter", Down(0x0D, u'\n', kCtrl), {script::kEnter}},
      {"Backspace", Down(0x08, u'\b'), {script::kBackspace}},
      {"Ctrl-Backspace", Down(0x08, 0x7F, kCtrl), {script::kBackspace}},
      {"Tab", Down(0x09, u'\t'), {Char('\t')}},
      {"Shift-Tab", Down(0x09, u'\t', kShift), {Extended(scan::ShiftTab)}},
      {"Ctrl-Tab", Down(0x09, u'\t', kCtrl), {Extended(148)}},
      // Wine gives the Escape key no character.
      {"Esc", Down(0x1B), {script::kEscape}},
      {"Esc with its character", Down(0x1B, u'\x1b'), {script::kEscape}},
      {"F1", Down(0x70), {Extended(scan::F1)}},
      {"F10", Down(0x79), {Extended(scan::F10)}},
      {"F12", Down(0x7B), {Extended(scan::F12)}},
      {"Shift-F3", Down(0x72, 0, kShift), {Extended(86)}},
      {"Ctrl-F5", Down(0x74, 0, kCtrl), {Extended(98)}},
      {"Alt-F10", Down(0x79, 0, kAlt), {Extended(113)}},
      {"Ctrl-Shift-F10 is Ctrl-F10", Down(0x79, 0, kCtrl | kShift), {Extended(103)}},
      {"Shift-F12", Down(0x7B, 0, kShift), {Extended(136)}},
      {"Up", Down(0x26), {script::kUp}},
      {"Shift-Up is Up", Down(0x26, 0, kShift), {script::kUp}},
      {"Ctrl-Up", Down(0x26, 0, kCtrl), {Extended(141)}},
      {"Home", Down(0x24), {Extended(scan::Home)}},
      {"End", Down(0x23), {Extended(scan::End)}},
      {"PageUp", Down(0x21), {Extended(scan::PageUp)}},
      {"Alt-PageDown", Down(0x22, 0, kAlt), {Extended(161)}},
      {"Insert", Down(0x2D), {Extended(scan::Insert)}},
      {"Delete", Down(0x2E), {Extended(scan::Delete)}},
      {"keypad middle key", Down(0x0C), {Extended(76)}},
      // Alt with a key comes as a terminal sends it, ESC and the character, so
      // it carries the character a typed line takes after an Escape.
      {"Alt-x", Down('X', u'x', kAlt), {WithCharacter(script::Alt('x'), 'x')}},
      {"Alt-X", Down('X', u'X', kAlt | kShift), {WithCharacter(script::Alt('x'), 'X')}},
      {"Alt-a without a character", Down('A', 0, kAlt), {WithCharacter(script::Alt('a'), 'a')}},
      {"Ctrl-Alt-a", Down('A', 0, kCtrl | kAlt), {WithCharacter(script::Alt('a'), '\x01')}},
      {"Alt-1", Down('1', u'1', kAlt), {WithCharacter(Extended(120), '1')}},
      {"Alt-Enter", Down(0x0D, u'\r', kAlt), {WithCharacter(Extended(28), '\r')}},
      {"Alt-Backspace", Down(0x08, u'\b', kAlt), {WithCharacter(Extended(14), '\b')}},
      // As a terminal sends it (ESC ESC), Alt-Esc is Escape twice.
      {"Alt-Esc", Down(0x1B, 0, kAlt), {script::kEscape, script::kEscape}},
      {"Ctrl-A", Down('A', u'\x01', kCtrl), {Char('\x01')}},
      // Processed input is off: Ctrl-C is a key like any other.
      {"Ctrl-C", Down('C', u'\x03', kCtrl), {script::kCtrlC}},
      {"Ctrl-2", Down('2', 0, kCtrl), {Extended(3)}},
      {"Ctrl-Space", Down(0x20, u' ', kCtrl), {Extended(3)}},
      {"AltGr types its character", Down('Q', u'@', kAltGraph), {Char('@')}},
      // Wine gives characters from outside the keyboard's layout no key.
      {"code page 437 character", Down(0, u'\u00e9'), {Char('\x82')}},
      {"box drawing", Down(0, u'\u2554'), {Char('\xc9')}},
      {"a control code's glyph is no key", Down(0, u'\u263a'), {}},
      {"character outside code page 437", Down(0, u'\u20ac'), {}},
      {"half of a surrogate pair", Down(0, u'\xd83d'), {}},
      {"Shift alone", Down(0x10, 0, kShift), {}},
      {"unknown key", Down(0), {}},
      {"key going up", KeyEvent{false, 1, '7', u'7', 0}, {}},
      {"Alt going up", KeyEvent{false, 1, 0x12, 0, 0}, {}},
      // Alt held while its code is typed on the keypad, 0233 here.
      {"character typed by its code", KeyEvent{false, 1, 0x12, u'\u00e9', 0}, {Char('\x82')}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(KeysOf({c.event}), c.keys) << c.name;
  }
}

TEST(WindowsConsoleKeys, KeysFollowingEachOtherStayApart) {
  // Esc and then 1 are two keys, never Alt-1, however soon the 1 comes.
  EXPECT_EQ(KeysOf({Down(0x1B), Down('1', u'1')}), (std::vector<Key>{script::kEscape, Char('1')}));
  // Two separate Escape presses give the same pair of keys as one Alt-Esc event does in the table
  // above.
  EXPECT_EQ(KeysOf({Down(0x79), Down(0x1B), Down(0x1B)}),
            (std::vector<Key>{Extended(scan::F10), script::kEscape, script::kEscape}));
}

// These events are built directly because Down fixes the repeat count at 1.
TEST(WindowsConsoleKeys, ARepeatedEventIsThatManyKeys) {
  EXPECT_EQ(KeysOf({KeyEvent{true, 3, '5', u'5', 0}}),
            (std::vector<Key>{Char('5'), Char('5'), Char('5')}));
  // The count must also hold for a key without a character: Up with a count of 2 is two Up keys.
  EXPECT_EQ(KeysOf({KeyEvent{true, 2, 0x26, 0, 0}}), (std::vector<Key>{script::kUp, script::kUp}));
}

}  // namespace
