// Tests of the UTF-8 and UTF-16 conversions of the Windows host's names.
#include "platform/utf16.h"

#include <gtest/gtest.h>

namespace pc {
namespace {

TEST(Utf16, NamesRoundTrip) {
  // ASCII, two-, three- and four-byte characters.
  for (std::string name : {"A.PAS", "\xC3\x9Cnic\xC3\xB6" "de.pas",
                           "\xE6\x97\xA5\xE6\x9C\xAC.pas",
                           "\xF0\x9F\x98\x80.pas"}) {
    EXPECT_EQ(Utf16ToUtf8(Utf8ToUtf16(name)), name) << name;
  }
  EXPECT_EQ(Utf8ToUtf16("\xF0\x9F\x98\x80"), (std::wstring{0xD83D, 0xDE00}));
  EXPECT_EQ(Utf8ToUtf16("\xC3\x9C"), std::wstring(1, 0xDC));
}

TEST(Utf16, UnpairedSurrogatesComeBackUnchanged) {
  for (std::wstring name : {std::wstring{'a', 0xD800, 'b'},
                            std::wstring{0xDC00}, std::wstring{'x', 0xDBFF}}) {
    EXPECT_EQ(Utf8ToUtf16(Utf16ToUtf8(name)), name);
  }
}

TEST(Utf16, MalformedBytesBecomeReplacementCharacters) {
  const std::wstring r(1, 0xFFFD);
  EXPECT_EQ(Utf8ToUtf16("a\x80" "b"), L"a" + r + L"b");
  EXPECT_EQ(Utf8ToUtf16("\xC3"), r);              // cut short
  EXPECT_EQ(Utf8ToUtf16("\xC0\xAF"), r + r);      // overlong
  EXPECT_EQ(Utf8ToUtf16("\xE6\x97" "A"), r + r + L"A");
  EXPECT_EQ(Utf8ToUtf16("\xF5\x80\x80\x80"), r + r + r + r);
}

}  // namespace
}  // namespace pc
