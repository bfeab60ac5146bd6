// Turns the keys a browser reports into the bytes a terminal sends for them.
//
// The page feeds those bytes to the same key decoder as the terminal back end,
// so every key gives in the page exactly the key code it gives in a terminal,
// and the PC keyboard's codes stay in one table (encoding/key_decoder.cpp).
//
// Every key becomes one complete, unambiguous sequence: function and cursor
// keys as xterm sends them, typed characters as UTF-8, and keys whose
// modifiers plain bytes would lose (Ctrl or Alt with a character, modified
// Enter, Tab, Backspace, Escape) in xterm's modifyOtherKeys form. Escape
// itself goes as kitty's CSI u form, so it is never held back to see whether
// a sequence follows, nor read with the next key as Alt.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "kit/console.h"

namespace browser_keys {

// The modifiers held with a key, as bits of xterm's modifier parameter (which
// is one more than their sum).
inline constexpr int kShift = 1;
inline constexpr int kAlt = 2;
inline constexpr int kCtrl = 4;

// The bytes for the key that a KeyboardEvent's `key` value names ("a", "F10",
// "ArrowLeft", "Enter"), with `modifiers` held. Empty for a key the program
// has no use for: a modifier alone, a dead key, a media key, a character that
// is not one code point.
std::string TerminalBytes(std::string_view key, int modifiers);

// The line being typed at an entry, as the page is told of it: the
// characters kept (code page 437 codes) and the most it keeps.
struct Entry {
  std::string text;
  std::size_t limit = 0;
};

// What a text that comes whole (a paste, dictation, a touch screen's keyboard)
// comes to: keys for the key decoder, nothing at all, or a refusal of the
// whole text, of which nothing is typed.
struct Typing {
  enum class Outcome { kNothing, kTyped, kRefused };
  Outcome outcome = Outcome::kNothing;
  std::string bytes;
};

// The longest text, in UTF-8 bytes, that can be typed whole: more than any
// run of entries holds. A longer one is refused unread.
inline constexpr std::size_t kLongestText = 8192;

// A text typed at the cursor: each character as its key, a line break (CR,
// LF or CR LF) as one Enter. A character that plainly means a key is that key:
// the dashes and the minus sign are "-", full-width digits and the full-width
// full stop their ASCII forms, a no-break space a space. Anything else the
// program cannot take (a control character, an Escape, bytes that are not
// UTF-8, a lone surrogate, U+FFFD, a character code page 437 lacks) refuses
// the whole text, as does a first line longer than the entry has room for, or
// a later line longer than a line can be. With no entry being typed (at a menu)
// a line may be as long as any line.
Typing TypeText(std::string_view text, const std::optional<Entry>& entry);

// The entry's text as the page's text field holds it after an edit there (a
// replacement, an autocorrection, a word deleted either way): the Backspaces
// and characters that turn the entry's text into it. Refused whole when the
// text holds what TypeText refuses, a line break, or more than the entry keeps.
Typing EditEntry(const Entry& entry, std::string_view wanted);

// The entry's text as UTF-8, for the page's text field.
std::string EntryTextUtf8(std::string_view codes);

// What a typed line takes, as the page names it: "number", "signed number"
// or "text".
const char* TakesName(console::LineTakes takes);

}  // namespace browser_keys
