// Tests of the word-at-a-time name comparison and hash: every length up to
// past the memcmp fallback, a difference at every position, and texts that
// sit at the very end of their storage (so a read past the end would be
// caught by the address sanitizer).
#include "store/text_hash.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// A copy of `text` in storage of exactly its size.
std::unique_ptr<char[]> Exact(const std::string& text) {
  auto storage = std::make_unique<char[]>(text.size() == 0 ? 1 : text.size());
  std::memcpy(storage.get(), text.data(), text.size());
  return storage;
}

TEST(TextHash, SameTextAgreesWithEqualityAtEveryLengthAndPosition) {
  for (size_t n = 0; n <= 40; ++n) {
    std::string base;
    for (size_t i = 0; i < n; ++i) base += static_cast<char>('A' + i % 26);
    auto a = Exact(base);
    auto b = Exact(base);
    std::string_view va(a.get(), n), vb(b.get(), n);
    EXPECT_TRUE(SameText(va, vb)) << n;
    EXPECT_EQ(HashText(va, 1), HashText(vb, 1)) << n;
    for (size_t at = 0; at < n; ++at) {
      for (char changed : {'\0', '\x80', '\xFF', 'a'}) {
        std::string other = base;
        other[at] = changed;
        auto c = Exact(other);
        std::string_view vc(c.get(), n);
        EXPECT_FALSE(SameText(va, vc)) << n << " at " << at;
      }
    }
    if (n > 0) {
      EXPECT_FALSE(SameText(va, std::string_view(b.get(), n - 1))) << n;
    }
  }
}

TEST(TextHash, HashSeparatesNearTexts) {
  // Not a quality test: texts that differ in one byte or in length, and
  // pairs that split one text differently, hash apart.
  EXPECT_NE(HashText("U00001", 7), HashText("U00002", 7));
  EXPECT_NE(HashText("A", 7), HashText(std::string_view("A\0", 2), 7));
  EXPECT_NE(HashText("", 7), HashText(std::string_view("\0", 1), 7));
  EXPECT_NE(HashText("BC", HashText("A", 7)), HashText("C", HashText("AB", 7)));
  EXPECT_NE(HashText("ABCDEFGHI", 7), HashText("ABCDEFGHJ", 7));
}

}  // namespace
