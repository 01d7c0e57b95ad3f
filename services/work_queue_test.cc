// The ordered work queue: works run on the workers, are taken back in the
// order they were started, and dropping forgets those not begun.
#include "services/work_queue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace pc {
namespace {

// Workers that start serving only once `go` is set.
size_t StartHeldWorkers(WorkQueue& queue, size_t threads,
                        std::atomic<bool>& go) {
  return StartWorkers(queue, threads, [&go](std::function<void()> run) {
    return std::thread([&go, run = std::move(run)] {
      while (!go) std::this_thread::yield();
      run();
    });
  });
}

TEST(WorkQueue, WorksAreTakenInTheOrderStarted) {
  WorkQueue queue;
  StartWorkers(queue, 4);
  std::vector<int> done(64, 0);
  for (int i = 0; i < 64; ++i) {
    // Later works are quicker, so they tend to finish first.
    StartWork(queue, [&done, i] {
      std::this_thread::sleep_for(std::chrono::microseconds(64 - i));
      done[static_cast<size_t>(i)] = i + 1;
    });
  }
  for (int i = 0; i < 64; ++i) {
    TakeWork(queue);
    EXPECT_EQ(done[static_cast<size_t>(i)], i + 1) << i;
  }
  StopWorkers(queue);
}

TEST(WorkQueue, DroppingForgetsWhatHasNotBegun) {
  WorkQueue queue;
  StartWorkers(queue, 1);
  std::atomic<bool> begun{false}, release{false};
  std::atomic<int> ran{0};
  StartWork(queue, [&] {
    begun = true;
    while (!release) std::this_thread::yield();
    ++ran;
  });
  for (int i = 0; i < 10; ++i) StartWork(queue, [&] { ++ran; });
  while (!begun) std::this_thread::yield();
  std::thread releaser([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    release = true;
  });
  DropWork(queue);  // waits for the running work, forgets the rest
  releaser.join();
  EXPECT_EQ(ran, 1);
  // The queue goes on serving after a drop.
  StartWork(queue, [&] { ++ran; });
  TakeWork(queue);
  EXPECT_EQ(ran, 2);
  StopWorkers(queue);
}

// Taking or dropping with nothing started returns at once, and the queue
// serves on afterwards.
TEST(WorkQueue, AnEmptyQueueTakesAndDropsAndServesOn) {
  WorkQueue queue;
  StartWorkers(queue, 2);
  TakeWork(queue);
  DropWork(queue);
  std::atomic<int> ran{0};
  StartWork(queue, [&] { ++ran; });
  TakeWork(queue);
  EXPECT_EQ(ran, 1);
  StopWorkers(queue);
}

// A taker does not wait for a work that no worker has begun: it runs it
// itself, in its turn, whatever the workers do meanwhile.
TEST(WorkQueue, TheTakerRunsTheOldestWorkWhenNoWorkerHasBegunIt) {
  WorkQueue queue;
  std::atomic<bool> go{false};
  ASSERT_EQ(StartHeldWorkers(queue, 2, go), 2u);
  std::vector<std::thread::id> ran_on(4);
  for (size_t i = 0; i < ran_on.size(); ++i) {
    StartWork(queue, [&ran_on, i] { ran_on[i] = std::this_thread::get_id(); });
  }
  for (size_t i = 0; i < ran_on.size(); ++i) {
    TakeWork(queue);
    EXPECT_EQ(ran_on[i], std::this_thread::get_id()) << i;
  }
  go = true;
  // The workers serve what comes after.
  std::atomic<int> ran{0};
  for (int i = 0; i < 8; ++i) StartWork(queue, [&] { ++ran; });
  for (int i = 0; i < 8; ++i) TakeWork(queue);
  EXPECT_EQ(ran, 8);
  StopWorkers(queue);
}

// The oldest work counts as running only from a worker's claim to its end:
// not before any worker has begun it (the taker would run it itself), not
// once it is done, and never with nothing started or without workers.
TEST(WorkQueue, TheOldestWorkRunsFromItsClaimToItsEnd) {
  WorkQueue queue;
  EXPECT_FALSE(OldestWorkRunning(queue));
  std::atomic<bool> go{false};
  ASSERT_EQ(StartHeldWorkers(queue, 1, go), 1u);
  std::atomic<bool> begun{false}, release{false};
  StartWork(queue, [&] {
    begun = true;
    while (!release) std::this_thread::yield();
  });
  StartWork(queue, [] {});
  EXPECT_FALSE(OldestWorkRunning(queue));  // no worker has claimed it yet
  go = true;
  while (!begun) std::this_thread::yield();
  EXPECT_TRUE(OldestWorkRunning(queue));
  release = true;
  while (OldestWorkRunning(queue)) std::this_thread::yield();
  TakeWork(queue);
  TakeWork(queue);
  EXPECT_FALSE(OldestWorkRunning(queue));
  StopWorkers(queue);

  WorkQueue alone;
  StartWork(alone, [] {});
  EXPECT_FALSE(OldestWorkRunning(alone));
  TakeWork(alone);
}

// Without workers a work runs where it is started, and is done in its turn.
TEST(WorkQueue, WithoutWorkersAWorkRunsAtOnce) {
  WorkQueue queue;
  int ran = 0;
  StartWork(queue, [&] { ++ran; });
  EXPECT_EQ(ran, 1);
  StartWork(queue, [&] { ++ran; });
  EXPECT_EQ(ran, 2);
  TakeWork(queue);
  TakeWork(queue);
  DropWork(queue);
  StartWork(queue, [&] { ++ran; });
  EXPECT_EQ(ran, 3);
}

}  // namespace
}  // namespace pc
