// The read-ahead's window and its spares: how many files are kept ahead
// for the charges seen so far, and how much the spares' buffers may hold.
#include "scan/read_ahead.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// The window follows the usual charge of the files taken: many small
// files are started up to the most, large ones no further than a quarter
// of the budget holds them, and never fewer than the few that keep the
// workers busy.
TEST(ReadAhead, TheWindowHoldsWhatTheBudgetHoldsAtTheUsualCharge) {
  struct Case {
    uint64_t usual;  // charge of the files taken lately, 0: none yet
    size_t workers, depth, window;
  };
  constexpr uint64_t kKiB = 1024;
  const Case cases[] = {
      {0, 8, 256, 72},             // nothing taken yet: the few
      {0, 2, 40, 24},              // the few of two workers
      {0, 8, 50, 50},              // the few, but not beyond the most
      {16 * kKiB, 8, 256, 256},    // small files: up to the most
      {1024 * kKiB, 8, 256, 72},   // 1 MiB each: 16 fit, the few
      {128 * kKiB, 8, 256, 128},   // 128 KiB each: 128 fit
      {1, 8, 256, 256},            // a byte each
  };
  for (const Case& c : cases) {
    ReadAhead ahead;
    ahead.usual_charge = c.usual;
    EXPECT_EQ(AheadWindow(ahead, c.workers, c.depth), c.window)
        << c.usual << ", " << c.workers << " workers, at most " << c.depth;
  }
}

// The usual charge starts at the first and follows each later one by an
// eighth of the way: a run of large files shrinks the window within a few
// files, and one large file among small ones barely moves it.
TEST(ReadAhead, TheUsualChargeFollowsTheFilesTakenLately) {
  ReadAhead ahead;
  NoteCharge(ahead, 8000);
  EXPECT_EQ(ahead.usual_charge, 8000u);
  NoteCharge(ahead, 16000);
  EXPECT_EQ(ahead.usual_charge, 9000u);
  NoteCharge(ahead, 1000);
  EXPECT_EQ(ahead.usual_charge, 8000u);
  for (int i = 0; i < 40; ++i) NoteCharge(ahead, 1200000);
  EXPECT_GT(ahead.usual_charge, 1190000u);
  EXPECT_EQ(AheadWindow(ahead, 8, 256), 72u);
  // Never down to nothing, which the window divides by.
  for (int i = 0; i < 400; ++i) NoteCharge(ahead, 0);
  EXPECT_GE(ahead.usual_charge, 1u);
  EXPECT_EQ(AheadWindow(ahead, 8, 256), 256u);
}

// Files done with keep their buffers for the next ones while the spares
// hold less than their limit between them; beyond that a file's buffers
// go back, and the figure stays what the spares really hold.
TEST(ReadAhead, TheSparesHoldNoMoreThanTheirShare) {
  const uint64_t limit = SpareBytes(Reading::classic);
  ReadAhead ahead;
  ahead.spare_limit = limit;
  constexpr size_t kText = 200 << 10;  // kept: below the largest kept text
  size_t files = static_cast<size_t>(2 * limit / kText);
  for (size_t i = 0; i < files; ++i) {
    auto file = std::make_unique<AheadFile>();
    file->file.text.reserve(kText);
    DoneWith(ahead, std::move(file));
    ASSERT_LE(ahead.spare_bytes, limit) << i;
  }
  ASSERT_EQ(ahead.spare.size(), files);
  uint64_t held = 0;
  size_t kept = 0;
  for (const auto& file : ahead.spare) {
    held += file->kept;
    EXPECT_GE(file->kept, file->file.text.capacity());
    if (file->file.text.capacity() != 0) ++kept;
  }
  EXPECT_EQ(held, ahead.spare_bytes);
  EXPECT_EQ(kept, static_cast<size_t>(limit / kText));
  DropAhead(ahead);
  EXPECT_EQ(ahead.spare_bytes, 0u);

  // The first few spares keep theirs whatever they hold, as they always
  // did; beyond them the share holds.
  ReadAhead few;
  few.spare_limit = limit;
  few.spares_kept_whole = 24;
  constexpr size_t kTokens = size_t{1} << 18;  // 1 MiB of token starts each
  for (size_t i = 0; i < 40; ++i) {
    auto file = std::make_unique<AheadFile>();
    file->file.token_starts.reserve(kTokens);
    DoneWith(few, std::move(file));
  }
  for (size_t i = 0; i < few.spare.size(); ++i) {
    EXPECT_EQ(few.spare[i]->file.token_starts.capacity() != 0, i < 24) << i;
  }
}

}  // namespace
