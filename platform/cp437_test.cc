// Tests of the code page 437 glyph table.
#include "platform/cp437.h"

#include <gtest/gtest.h>

#include <string>

namespace pc {
namespace {

TEST(Cp437, KnownGlyphs) {
  EXPECT_EQ(Cp437Glyph(0x00), " ");
  EXPECT_EQ(Cp437Glyph(0x01), "\u263A");  // smiley
  EXPECT_EQ(Cp437Glyph(0x1B), "\u2190");  // left arrow
  EXPECT_EQ(Cp437Glyph('A'), "A");
  EXPECT_EQ(Cp437Glyph(0x7F), "\u2302");  // house
  EXPECT_EQ(Cp437Glyph(0x80), "\u00C7");
  EXPECT_EQ(Cp437Glyph(0xB3), "\u2502");  // box vertical
  EXPECT_EQ(Cp437Glyph(0xE1), "\u00DF");
  EXPECT_EQ(Cp437Glyph(0xFF), "\u00A0");  // no-break space, not a blank
  EXPECT_EQ(Cp437Glyph(0xFE), "\u25A0");
  std::string s = "x";
  AppendCp437(s, 0x03);
  EXPECT_EQ(s, "x\u2665");
}

// Every byte is one well-formed UTF-8 character that is not a control code.
TEST(Cp437, EveryByteIsOnePrintableCharacter) {
  for (int b = 0; b < 256; ++b) {
    std::string_view g = Cp437Glyph(static_cast<uint8_t>(b));
    ASSERT_FALSE(g.empty()) << b;
    auto lead = static_cast<uint8_t>(g[0]);
    size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
    ASSERT_EQ(g.size(), length) << b;
    uint32_t code = length == 1 ? lead : lead & (0x7F >> length);
    for (size_t i = 1; i < length; ++i) {
      auto c = static_cast<uint8_t>(g[i]);
      ASSERT_EQ(c & 0xC0, 0x80) << b;
      code = (code << 6) | (c & 0x3F);
    }
    EXPECT_FALSE(code < 0x20 || (code >= 0x7F && code < 0xA0)) << b;
  }
}

}  // namespace
}  // namespace pc
