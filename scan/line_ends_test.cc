// Counting line ends against a plain count, over texts long enough for the
// wide steps and their sums (more than 255 blocks of 16 bytes), with every
// kind of end at every alignment and a CR at the very end.
#include "scan/line_ends.h"

#include <gtest/gtest.h>

#include <string>

namespace {

size_t PlainCount(const std::string& text, size_t from, size_t to) {
  size_t count = 0;
  for (size_t i = from; i < to; ++i) {
    if (text[i] == '\n' ||
        (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n'))) {
      ++count;
    }
  }
  return count;
}

TEST(LineEnds, CountsAsAPlainCountDoes) {
  const char* const pieces[] = {"\n", "\r\n", "\r", "ab", "\n\n\r\r", "x\r"};
  std::string text;
  for (size_t i = 0; text.size() < 9000; ++i) {
    text += pieces[(i * 7 + i / 5) % 6];
  }
  text += '\r';
  const char* base = text.data();
  const char* end = base + text.size();
  for (size_t from : {size_t{0}, size_t{1}, size_t{15}, size_t{17}}) {
    for (size_t to : {from, from + 16, text.size() / 2, text.size() - 1,
                      text.size()}) {
      EXPECT_EQ(CountLineEnds(base + from, base + to, end),
                PlainCount(text, from, to))
          << from << ".." << to;
    }
  }
  // All ends: every byte of every block counts.
  std::string ends(16 * 600, '\n');
  EXPECT_EQ(CountLineEnds(ends.data(), ends.data() + ends.size(),
                          ends.data() + ends.size()),
            ends.size());
}

}  // namespace
