// The buffers' pool: what it keeps and reuses, what it gives back, and
// blocks taken and given on different threads.
#include "platform/buffer_pool.h"

#include <gtest/gtest.h>

#include <cstring>
#include <thread>
#include <vector>

#include "platform/read_whole.h"

namespace pc {
namespace {

constexpr size_t kK = 1024;

// Each test starts and ends with nothing kept.
class BufferPool : public ::testing::Test {
 protected:
  void SetUp() override { SetBufferPoolLimit(0); }
  void TearDown() override { SetBufferPoolLimit(0); }
};

// Writes the whole room of a block, so that a block smaller than it says
// is caught (by AddressSanitizer).
void* TakeAndFill(size_t bytes) {
  void* block = TakeBuffer(bytes);
  std::memset(block, 0xA5, BufferRoom(bytes));
  return block;
}

TEST_F(BufferPool, KeepsNothingWithoutALimit) {
  EXPECT_EQ(BufferRoom(400 * kK), 400 * kK);
  BufferPoolState before = BufferPoolNow();
  void* a = TakeAndFill(400 * kK);
  EXPECT_EQ(BufferPoolNow().out, before.out + 400 * kK);
  GiveBuffer(a, 400 * kK);
  EXPECT_EQ(BufferPoolNow().out, before.out);
  EXPECT_EQ(BufferPoolNow().kept, 0u);
}

TEST_F(BufferPool, ReusesAKeptBlockForRequestsUpToTwiceSmaller) {
  SetBufferPoolLimit(16 << 20);
  // 400 KB asks for a block of 448 KB (classes four to a doubling).
  EXPECT_EQ(BufferRoom(400 * kK), 448 * kK);
  struct Case {
    size_t asked;
    bool reused;
  };
  const Case cases[] = {
      {400 * kK, true},  // its own class
      {240 * kK, true},  // within twice its size
      {448 * kK, true},  // the whole block
      {452 * kK, false},
      {160 * kK, false},  // more than twice smaller: a block of its own
      {64 * kK, false},   // small blocks come from the heap as they are
  };
  for (const Case& c : cases) {
    void* kept = TakeAndFill(400 * kK);
    GiveBuffer(kept, 400 * kK);
    ASSERT_EQ(BufferPoolNow().kept, 448 * kK);
    void* taken = TakeAndFill(c.asked);
    EXPECT_EQ(taken == kept, c.reused) << c.asked;
    GiveBuffer(taken, c.asked);
    SetBufferPoolLimit(16 << 20);  // nothing kept for the next case
  }
}

TEST_F(BufferPool, KeepsOnlyWhatFitsWithWhatIsOut) {
  SetBufferPoolLimit(1024 * kK);
  size_t out = BufferPoolNow().out;
  void* blocks[3];
  for (void*& block : blocks) block = TakeAndFill(400 * kK);  // 448 KB each
  // The first back finds 896 KB still out: keeping it would make 1,344.
  GiveBuffer(blocks[0], 400 * kK);
  EXPECT_EQ(BufferPoolNow().kept, 0u);
  GiveBuffer(blocks[1], 400 * kK);
  GiveBuffer(blocks[2], 400 * kK);
  EXPECT_EQ(BufferPoolNow().kept, 896 * kK);
  EXPECT_EQ(BufferPoolNow().out, out);
  // A block larger than the limit is made to its size and not kept.
  EXPECT_EQ(BufferRoom(1200 * kK), 1200 * kK);
  void* large = TakeAndFill(1200 * kK);
  GiveBuffer(large, 1200 * kK);
  EXPECT_EQ(BufferPoolNow().kept, 896 * kK);
  // A lower limit gives back what is kept.
  SetBufferPoolLimit(512 * kK);
  EXPECT_EQ(BufferPoolNow().kept, 0u);
}

TEST_F(BufferPool, ABlockMadeToItsSizeIsKeptInTheClassItHolds) {
  // Made while nothing was kept: 200 KB exactly, which holds a request of
  // 192 KB's class but not one of 224 KB's.
  void* exact = TakeAndFill(200 * kK);
  SetBufferPoolLimit(16 << 20);
  GiveBuffer(exact, 200 * kK);
  EXPECT_EQ(BufferPoolNow().kept, 200 * kK);
  void* larger = TakeAndFill(196 * kK);
  EXPECT_NE(larger, exact);
  void* fits = TakeAndFill(192 * kK);
  EXPECT_EQ(fits, exact);
  GiveBuffer(larger, 196 * kK);
  GiveBuffer(fits, 192 * kK);
}

TEST_F(BufferPool, AFileReadGrowsItsBufferToTheWholeBlock) {
  SetBufferPoolLimit(16 << 20);
  std::vector<char> file(280 * kK, 'x');
  size_t at = 0;
  auto read = [&](char* to, size_t room, size_t& got) {
    got = std::min(room, file.size() - at);
    std::memcpy(to, file.data() + at, got);
    at += got;
    return true;
  };
  FileBytes bytes(10, 'y');
  // Told 0 bytes: the buffer grows as the file reads on.
  ASSERT_TRUE(ReadWhole(0, 1 << 20, bytes, read));
  EXPECT_EQ(bytes.size(), file.size());
  EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), file.begin()));
  EXPECT_EQ(bytes.capacity(), BufferRoom(bytes.capacity()));
  // A smaller file next is read into the same block.
  const char* block = bytes.data();
  file.assign(240 * kK, 'z');
  at = 0;
  ASSERT_TRUE(ReadWhole(file.size(), 1 << 20, bytes, read));
  EXPECT_EQ(bytes.data(), block);
  EXPECT_EQ(bytes.size(), file.size());
  EXPECT_EQ(bytes.back(), 'z');
}

TEST_F(BufferPool, BlocksTakenOnOneThreadAndGivenOnAnother) {
  SetBufferPoolLimit(4 << 20);
  size_t out = BufferPoolNow().out;
  constexpr int kThreads = 4;
  constexpr int kFiles = 200;
  std::vector<std::vector<FileBytes>> made(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&made, t] {
      for (int i = 0; i < kFiles; ++i) {
        FileBytes bytes((65 + (i * 37 + t * 11) % 600) * kK);
        std::memset(bytes.data(), t, bytes.size());
        made[t].push_back(std::move(bytes));
        // Eight at a time: the oldest given back as the next is taken.
        if (made[t].size() > 8) made[t].erase(made[t].begin());
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  threads.clear();
  // The rest freed by other threads than those that made them.
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&made, t] { made[(t + 1) % kThreads].clear(); });
  }
  for (std::thread& thread : threads) thread.join();
  BufferPoolState now = BufferPoolNow();
  EXPECT_EQ(now.out, out);
  EXPECT_LE(now.out + now.kept, size_t{4} << 20);
}

}  // namespace
}  // namespace pc
