// UTF-8, as both back ends read it: the terminal's typed bytes and the
// browser page's texts. Strict: an overlong form, a UTF-16 surrogate, a code
// point beyond U+10FFFF or a broken sequence is no character.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace utf8 {

// How many bytes a character with this first byte has: 1 for ASCII, 0 when
// the byte cannot start one (a continuation byte, an overlong C0 or C1 lead,
// or a lead beyond U+10FFFF).
std::size_t LengthFromLead(unsigned char lead);
constexpr bool IsContinuationByte(unsigned char byte) { return (byte & 0xC0) == 0x80; }
// Whether `byte` may follow `lead` as the second byte: this rules out the
// overlong forms, the surrogates and the code points beyond U+10FFFF that the
// lead alone does not.
bool FitsAsSecondByte(unsigned char lead, unsigned char byte);

struct Character {
  char32_t code;
  std::size_t length;  // in bytes
};
// The character at the start of `text`, if a whole, well-formed one is there.
std::optional<Character> FirstCharacter(std::string_view text);

}  // namespace utf8
