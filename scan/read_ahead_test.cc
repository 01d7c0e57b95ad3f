// The read-ahead's window and its spares: how many files are kept ahead
// for the charges seen so far, and how much the spares' buffers may hold.
#include "scan/read_ahead.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// The window follows the usual charge of the files taken: many small
// files are started up to the most, large ones no further than the budget
// holds them, and never fewer than the few that keep the workers busy.
TEST(ReadAhead, TheWindowHoldsWhatTheBudgetHoldsAtTheUsualCharge) {
  struct Case {
    uint64_t charges, charged;  // of the files taken so far
    size_t workers, depth, window;
  };
  constexpr uint64_t kMiB = uint64_t{1} << 20;
  const Case cases[] = {
      {0, 0, 8, 256, 72},             // nothing taken yet: the few
      {0, 0, 2, 40, 24},              // the few of two workers
      {0, 0, 8, 50, 50},              // the few, but not beyond the most
      {100 * 160 << 10, 100, 8, 256, 256},  // small files: up to the most
      {10 * 1 * kMiB, 10, 8, 256, 72},      // 1 MiB each: 64 fit, the few
      {20 * kMiB / 2, 20, 8, 256, 128},     // 512 KiB each: 128 fit
      {5, 5, 8, 256, 256},                  // a byte each
  };
  for (const Case& c : cases) {
    ReadAhead ahead;
    ahead.taken_charges = c.charges;
    ahead.taken_charged = c.charged;
    EXPECT_EQ(AheadWindow(ahead, c.workers, c.depth), c.window)
        << c.charges << " in " << c.charged << ", " << c.workers
        << " workers, at most " << c.depth;
  }
}

// Files done with keep their buffers for the next ones while the spares
// hold less than kSpareBytes between them; beyond that a file's buffers go
// back, and the figure stays what the spares really hold.
TEST(ReadAhead, TheSparesHoldNoMoreThanTheirShare) {
  ReadAhead ahead;
  constexpr size_t kText = 200 << 10;  // kept: below the largest kept text
  size_t files = static_cast<size_t>(2 * kSpareBytes / kText);
  for (size_t i = 0; i < files; ++i) {
    auto file = std::make_unique<AheadFile>();
    file->file.text.reserve(kText);
    DoneWith(ahead, std::move(file));
    ASSERT_LE(ahead.spare_bytes, kSpareBytes) << i;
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
  EXPECT_EQ(kept, static_cast<size_t>(kSpareBytes / kText));
  DropAhead(ahead);
  EXPECT_EQ(ahead.spare_bytes, 0u);
}

}  // namespace
