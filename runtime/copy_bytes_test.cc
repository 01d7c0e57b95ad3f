// Tests of CopyBytes: every length around the word sizes it switches on,
// from and to storage of exactly that size (so that a read or write past
// either end is caught by the address sanitizer).
#include "runtime/copy_bytes.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

TEST(CopyBytes, CopiesEveryLengthExactly) {
  for (size_t n = 0; n <= 40; ++n) {
    auto from = std::make_unique<char[]>(n);
    auto to = std::make_unique<char[]>(n + 1);
    for (size_t i = 0; i < n; ++i) from[i] = static_cast<char>('a' + i);
    to[n] = '#';
    CopyBytes(to.get(), from.get(), n);
    EXPECT_EQ(std::string(to.get(), n), std::string(from.get(), n)) << n;
    EXPECT_EQ(to[n], '#') << n;  // nothing written past the run
  }
}

}  // namespace
