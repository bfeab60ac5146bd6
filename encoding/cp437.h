// Code page 437: the character set of the console's cells, and its glyphs in
// Unicode for the terminal.
//
// encoding/ holds what both back ends, the terminal and the browser page,
// make of bytes: this table and the key decoder. Below them, it builds on the
// console's types alone.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace cp437 {

// The glyph of a code as UTF-8. The control codes 1-31 and 127 have glyphs of
// their own (smileys, arrows, the house), so no cell ever sends a control byte;
// code 0 and 255 show as a blank.
std::string_view ToUtf8(std::uint8_t code);

// An ASCII stand-in for terminals that cannot show UTF-8: box drawing becomes
// + - | =, printable ASCII stays itself, everything else becomes '?'.
char ToAscii(std::uint8_t code);

// The code for a typed Unicode character: printable ASCII (32-126) and the
// characters of codes 128-255. Nothing for anything else, the glyphs of the
// control codes included, so typing a smiley never acts as a control key.
std::optional<std::uint8_t> FromUnicode(char32_t character);

}  // namespace cp437
