// Turns the keys a browser reports into the bytes a terminal sends for them.
//
// The page feeds those bytes to the same key decoder as the terminal back end,
// so every key gives in the page exactly the key code it gives in a terminal,
// and the PC keyboard's codes stay in one table (shell/encoding/key_decoder.cpp).
//
// Every key becomes one complete, unambiguous sequence: function and cursor
// keys as xterm sends them, typed characters as UTF-8, and keys whose
// modifiers plain bytes would lose (Ctrl or Alt with a character, modified
// Enter, Tab, Backspace, Escape) in xterm's modifyOtherKeys form. Escape
// itself goes as kitty's CSI u form, so it is never held back to see whether
// a sequence follows, nor read with the next key as Alt.
#pragma once

#include <string>
#include <string_view>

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

// The bytes for typing a text, UTF-8, character by character: each character
// as its key, a line break (CR, LF or CR LF) as one Enter, a tab as Tab.
// Other control characters, and bytes that are not UTF-8, type nothing, so a
// text can never make up a key sequence of its own.
std::string TypedTextBytes(std::string_view text);

}  // namespace browser_keys
