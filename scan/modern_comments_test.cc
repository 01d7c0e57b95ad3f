// The ends of comments and strings wherever the closer falls among the
// bytes that the search looks at together (sixteen and thirty-two), with
// and without the nesting of comments.
#include "scan/modern_comments.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// `filler` repeated `length` times with `closer` at `at`; gives the
// offset that `find` reports from the text's start.
template <typename Find>
size_t EndIn(size_t length, size_t at, char filler, std::string_view closer,
             Find find) {
  std::string text(length, filler);
  text.replace(at, closer.size(), closer);
  const char* begin = text.data();
  return static_cast<size_t>(find(begin, begin + text.size()) - begin);
}

TEST(ModernComments, TheCloserIsFoundAtEveryOffset) {
  for (size_t length = 1; length < 80; ++length) {
    for (size_t at = 0; at < length; ++at) {
      SCOPED_TRACE(testing::Message() << "length " << length << " at " << at);
      EXPECT_EQ(EndIn(length, at, 'x', "\n", LineCommentEnd), at);
      EXPECT_EQ(EndIn(length, at, 'x', "\r", LineCommentEnd), at);
      EXPECT_EQ(EndIn(length, at, 'x', "'", StringEnd), at);
      EXPECT_EQ(EndIn(length, at, 'x', "\r", StringEnd), at);
      for (bool nested : {false, true}) {
        EXPECT_EQ(EndIn(length, at, 'x', "}",
                        [&](const char* p, const char* end) {
                          return BraceCommentEnd(p, end, nested);
                        }),
                  at);
        if (at + 1 < length) {
          EXPECT_EQ(EndIn(length, at, 'x', "*)",
                          [&](const char* p, const char* end) {
                            return ParenCommentEnd(p, end, nested);
                          }),
                    at);
        }
      }
    }
    // No closer: the end.
    EXPECT_EQ(EndIn(length, 0, 'x', "x", LineCommentEnd), length);
    EXPECT_EQ(EndIn(length, 0, 'x', "x", StringEnd), length);
  }
}

TEST(ModernComments, NestedLevelsBalance) {
  constexpr size_t kNone = std::string_view::npos;
  struct Case {
    bool paren;             // after "(*", else after "{"
    std::string_view text;  // after the opener
    size_t flat, nested;    // the closer's offset either way
  } cases[] = {
      {false, "a { b } c }", 6, 10},
      {false, "a { b } c", 6, kNone},
      {false, "{{}}}", 2, 4},
      {false, "(* }", 3, 3},  // "(*" does not count in braces
      {true, "a (* b *) c *)", 7, 12},
      {true, "a (*) b *)", 3, 3},  // "(*)" closes
      {true, "(**) *)", 2, 5},
      {true, "{ *) (*", 2, 2},  // "{" does not count in (* *)
      {true, "a (* b *)", 7, kNone},
      {true, "a *", kNone, kNone},
  };
  for (const Case& c : cases) {
    const char* begin = c.text.data();
    const char* end = begin + c.text.size();
    auto offset = [&](const char* at) {
      return at == end ? kNone : static_cast<size_t>(at - begin);
    };
    for (bool nested : {false, true}) {
      const char* found = c.paren ? ParenCommentEnd(begin, end, nested)
                                  : BraceCommentEnd(begin, end, nested);
      EXPECT_EQ(offset(found), nested ? c.nested : c.flat)
          << c.text << (nested ? " nested" : " flat");
    }
  }
}

}  // namespace
