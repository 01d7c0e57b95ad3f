// Moving the characters toml++ cannot test: every code point of the Basic
// Multilingual Plane comes back as it was, and none that the library
// cannot test is left in what it sees.
#include "config/toml_guard.h"

#include <gtest/gtest.h>

namespace {

std::string Utf8(char32_t c) {
  std::string text;
  if (c < 0x80) {
    text += static_cast<char>(c);
  } else if (c < 0x800) {
    text += static_cast<char>(0xC0 | (c >> 6));
    text += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    text += static_cast<char>(0xE0 | (c >> 12));
    text += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    text += static_cast<char>(0x80 | (c & 0x3F));
  }
  return text;
}

// The library's own test (toml++ 3.3.0, is_non_ascii_horizontal_whitespace)
// reaches its unreachable point exactly for these.
bool LibraryCannotTest(char32_t c) {
  if (c < 0xA0 || c > 0xFEFF) return false;
  uint64_t child = (static_cast<uint64_t>(c) - 0xA0) / 0x3FA;
  if ((uint64_t{1} << child) & 0x7FFFFFFFFFFFF75Eull) return false;
  if (c == 0xA0 || c == 0x3000 || c == 0xFEFF) return false;
  return child != 5 && child != 7;
}

TEST(TomlGuard, EveryCharacterComesBackAndNoneIsLeftThatTheLibraryCannotTest) {
  size_t moved = 0;
  for (char32_t c = 0x80; c <= 0xFFFF; ++c) {
    if ((c >= 0xD800 && c <= 0xDFFF) || (c >= 0xE000 && c <= 0xEBFF)) continue;
    std::string text = "a = \"" + Utf8(c) + "\"";
    ConfigError error;
    std::optional<std::string> shielded = ShieldTomlText(text, "t", error);
    ASSERT_TRUE(shielded) << static_cast<uint32_t>(c);
    EXPECT_EQ(UnshieldTomlText(*shielded), text) << static_cast<uint32_t>(c);
    if (*shielded != text) ++moved;
    EXPECT_EQ(*shielded != text, LibraryCannotTest(c))
        << static_cast<uint32_t>(c);
  }
  EXPECT_EQ(moved, 3019u);  // U+00A1-0499, U+2C5E-3057 but 3000, U+FB26-FEFE
}

TEST(TomlGuard, BytesThatAreNoUtf8PassUnchangedAndTheBlockIsRefused) {
  ConfigError error;
  for (std::string text :
       {std::string("\xc2"), std::string("\xe0\x82\xa1"),  // overlong U+00A1
        std::string("\xed\xa0\x80"), std::string("\xff\xfe"),
        std::string("a\x80z")}) {
    EXPECT_EQ(ShieldTomlText(text, "t", error), text);
  }
  EXPECT_FALSE(ShieldTomlText("a = 1\n# \xee\xaf\xbf\n", "t.toml", error));
  EXPECT_EQ(error.line, 2u);
  EXPECT_EQ(error.file, "t.toml");
  // What the library gives back outside the moved code points is left
  // alone: U+F000, and U+EBE0 past the last run's slot.
  EXPECT_EQ(UnshieldTomlText("\xef\x80\x80 \xee\xaf\xa0"),
            "\xef\x80\x80 \xee\xaf\xa0");
}

}  // namespace
