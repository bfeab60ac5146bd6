// The code page table: the glyphs the screens are drawn with, and the way
// typed Unicode comes back to codes.
#include "encoding/cp437.h"

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "encoding/utf8.h"

namespace {

// The code point of a UTF-8 string that must hold exactly one well-formed,
// shortest-form character, one UTF-16 unit as the Windows console holds it;
// nothing when it does not.
std::optional<char32_t> OneCharacter(std::string_view bytes) {
  const std::optional<utf8::Character> character = utf8::FirstCharacter(bytes);
  if (!character || character->length != bytes.size() || character->code > 0xFFFF) {
    return std::nullopt;
  }
  return character->code;
}

char32_t GlyphOf(int code) {
  return OneCharacter(cp437::ToUtf8(static_cast<std::uint8_t>(code))).value();
}

TEST(Cp437, BoxDrawingAndTrianglesHaveTheirUnicodeGlyphs) {
  struct Case {
    int code;
    char32_t glyph;
  };
  constexpr Case kCases[] = {
      {196, U'\u2500'}, {205, U'\u2550'}, {179, U'\u2502'}, {186, U'\u2551'}, {201, U'\u2554'},
      {187, U'\u2557'}, {200, U'\u255A'}, {188, U'\u255D'}, {218, U'\u250C'}, {191, U'\u2510'},
      {192, U'\u2514'}, {217, U'\u2518'}, {195, U'\u251C'}, {180, U'\u2524'}, {16, U'\u25BA'},
      {17, U'\u25C4'},  {30, U'\u25B2'},  {31, U'\u25BC'},  {1, U'\u263A'},   {127, U'\u2302'},
      {65, U'A'},       {130, U'\u00E9'}, {225, U'\u00DF'}, {248, U'\u00B0'}, {0, U' '},
      {255, U'\u00A0'},
  };
  for (const Case& c : kCases) EXPECT_EQ(GlyphOf(c.code), c.glyph) << "code " << c.code;
}

// Each code is one valid character, never a control (C0, DEL or C1), and no
// two codes but the blanks share a glyph, so a slip in the table shows.
TEST(Cp437, EveryCodeIsOneVisibleCharacterOfItsOwn) {
  std::set<char32_t> seen;
  for (int code = 0; code < 256; ++code) {
    const std::string_view bytes = cp437::ToUtf8(static_cast<std::uint8_t>(code));
    const auto glyph = OneCharacter(bytes);
    ASSERT_TRUE(glyph.has_value()) << "code " << code;
    EXPECT_GE(*glyph, U' ') << "code " << code;
    EXPECT_FALSE(*glyph >= 0x7F && *glyph <= 0x9F) << "code " << code;
    if (code != 0) {
      EXPECT_TRUE(seen.insert(*glyph).second) << "code " << code << " repeats a glyph";
    }
  }
}

TEST(Cp437, TypedCharactersComeBackAsTheirCodes) {
  for (int code = 32; code < 127; ++code) EXPECT_EQ(cp437::FromUnicode(char32_t(code)), code);
  for (int code = 128; code < 256; ++code)
    EXPECT_EQ(cp437::FromUnicode(GlyphOf(code)), code) << code;
}

// The pictures of the control codes are not typeable: a smiley typed in must
// not arrive as Ctrl-A, nor the house as Delete.
TEST(Cp437, GlyphsOfControlCodesAreNotTyped) {
  for (int code = 1; code < 32; ++code)
    EXPECT_EQ(cp437::FromUnicode(GlyphOf(code)), std::nullopt) << code;
  EXPECT_EQ(cp437::FromUnicode(GlyphOf(127)), std::nullopt);
  EXPECT_EQ(cp437::FromUnicode(U'\x1b'), std::nullopt);
  EXPECT_EQ(cp437::FromUnicode(U'\u20AC'), std::nullopt);  // the euro sign is not in the page
}

TEST(Cp437, AsciiStandInsArePrintableAscii) {
  struct Case {
    int code;
    char standIn;
  };
  constexpr Case kCases[] = {
      {196, '-'}, {205, '='}, {179, '|'}, {186, '|'}, {201, '+'}, {188, '+'},
      {218, '+'}, {197, '+'}, {16, '>'},  {17, '<'},  {30, '^'},  {31, 'v'},
      {219, '#'}, {65, 'A'},  {0, ' '},   {255, ' '},
  };
  for (const Case& c : kCases)
    EXPECT_EQ(cp437::ToAscii(static_cast<std::uint8_t>(c.code)), c.standIn) << c.code;
  for (int code = 0; code < 256; ++code) {
    const char standIn = cp437::ToAscii(static_cast<std::uint8_t>(code));
    EXPECT_TRUE(standIn >= ' ' && standIn <= '~') << "code " << code;
  }
}

}  // namespace
