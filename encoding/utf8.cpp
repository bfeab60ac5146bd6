/*
 * Decodes one UTF-8 character from the front of a text: the lead byte fixes the length and narrows
 * the second byte's range, and later bytes need only be continuation bytes.
 */
#include "encoding/utf8.h"

namespace utf8 {

std::size_t LengthFromLead(unsigned char lead) {
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

bool FitsAsSecondByte(unsigned char lead, unsigned char byte) {
  // E0 9F BF would give U+07FF, which fits in two bytes, and ED A0 80 the surrogate U+D800.
  switch (lead) {
    case 0xE0: return byte >= 0xA0 && byte <= 0xBF;
    case 0xED: return byte >= 0x80 && byte <= 0x9F;
    case 0xF0: return byte >= 0x90 && byte <= 0xBF;
    case 0xF4: return byte >= 0x80 && byte <= 0x8F;
    default: return IsContinuationByte(byte);
  }
}

std::optional<Character> FirstCharacter(std::string_view text) {
  if (text.empty()) return std::nullopt;
  const auto lead = static_cast<unsigned char>(text[0]);
  const std::size_t length = LengthFromLead(lead);
  // A character cut short gives nothing, just as a malformed one does; past here every index below
  // `length` is in range.
  if (length == 0 || text.size() < length) return std::nullopt;
  if (length == 1) return Character{lead, 1};
  if (!FitsAsSecondByte(lead, static_cast<unsigned char>(text[1]))) return std::nullopt;
  // The mask keeps the lead's value bits: for E2 82 AC it is 0x0F, so `code` goes 0x2, 0x82,
  // 0x20AC.
  char32_t code = lead & (0x7F >> length);
  for (std::size_t i = 1; i < length; ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (!IsContinuationByte(byte)) return std::nullopt;
    code = (code << 6) | (byte & 0x3F);
  }
  return Character{code, length};
}

}  // namespace utf8
