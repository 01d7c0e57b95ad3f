// Tests of the columns a name takes: one a byte on a terminal, as Unicode
// gives them when the reader takes the bytes as UTF-8.
#include "report/shown_width.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(ShownWidth, ColumnsAsUtf8AndAsGlyphs) {
  struct Case {
    std::string text;
    size_t utf8, glyphs;
  } cases[] = {
      {"", 0, 0},
      {"SysUtils", 8, 8},
      {"Stra\xC3\x9F" "e", 6, 7},              // ß: one column, two bytes
      {"\xE6\x97\xA5\xE6\x9C\xAC", 4, 6},      // 日本: two columns each
      {"e\xCC\x81", 1, 3},                     // e and a combining acute
      {"\xF0\x9F\x98\x80.pas", 6, 8},          // an emoji: two columns
      {"caf\x82", 4, 4},                       // not UTF-8: a byte a column
      {"\xC3", 1, 1},                          // a cut sequence
      {"tab\there\x1B", 9, 9},                 // controls, as their glyphs
      {"next\xC2\x85line", 9, 10},             // U+0085, a C1 control
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ShownWidth(c.text, Shown::as_utf8), c.utf8) << c.text;
    EXPECT_EQ(ShownWidth(c.text, Shown::as_glyphs), c.glyphs) << c.text;
  }
}

}  // namespace
