// The kept include texts: the budget, which text goes first, and a text
// larger than the whole budget.
#include "scan/include_files_kept.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::shared_ptr<const pc::FileBytes> Text(size_t size) {
  return std::make_shared<const pc::FileBytes>(size, 'x');
}

TEST(KeptTexts, TheLeastRecentlyUsedGoFirstOnceTheBudgetIsPassed) {
  KeptTexts kept(100);
  kept.Keep("a.inc", Text(40));
  kept.Keep("b.inc", Text(40));
  // a.inc is used again, so b.inc is now the least recent.
  ASSERT_NE(kept.Get("a.inc"), nullptr);
  kept.Keep("c.inc", Text(40));
  EXPECT_NE(kept.Get("a.inc"), nullptr);
  EXPECT_EQ(kept.Get("b.inc"), nullptr);
  EXPECT_NE(kept.Get("c.inc"), nullptr);
  EXPECT_EQ(kept.bytes(), 80u);
}

TEST(KeptTexts, ATextLargerThanTheBudgetIsKeptAlone) {
  KeptTexts kept(100);
  kept.Keep("a.inc", Text(10));
  kept.Keep("huge.inc", Text(500));
  EXPECT_EQ(kept.Get("a.inc"), nullptr);
  ASSERT_NE(kept.Get("huge.inc"), nullptr);
  EXPECT_EQ(kept.bytes(), 500u);
  // The next one lets it go.
  kept.Keep("b.inc", Text(10));
  EXPECT_EQ(kept.Get("huge.inc"), nullptr);
  EXPECT_EQ(kept.bytes(), 10u);
}

TEST(KeptTexts, KeptAgainReplacesAndAReadingKeepsItsTextAlive) {
  KeptTexts kept(100);
  kept.Keep("a.inc", Text(30));
  std::shared_ptr<const pc::FileBytes> held = kept.Get("a.inc");
  kept.Keep("a.inc", Text(50));
  EXPECT_EQ(kept.bytes(), 50u);
  EXPECT_EQ(kept.Get("a.inc")->size(), 50u);
  kept.Keep("b.inc", Text(80));
  EXPECT_EQ(kept.Get("a.inc"), nullptr);
  EXPECT_EQ(held->size(), 30u);  // still the text its reading was given
}

}  // namespace
