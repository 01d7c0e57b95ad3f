// The ring: the starter fills slot `started` and publishes it; a worker
// claims the next work by advancing `claimed` from below `started`, runs
// it and marks its slot done; the taker waits for slot `taken`, and runs
// it itself when no worker has claimed it yet. Before it sleeps the taker
// looks again for a while (`spin`, when it has a core of its own): a taker
// a moment ahead of the workers goes on without a sleep and a wake-up.
// Sleeping and waking go through the lock; each side announces
// that it will sleep before it looks a last time, so that a wake-up is
// never lost. (A worker that is awake looks for work before it sleeps, so
// a work is never left while some worker could take it: at worst the last
// awake worker takes them one after the other.)
#include "services/work_queue.h"

#include "platform/timeline.h"

#if !defined(_WIN32)
#include <pthread.h>
#include <signal.h>
#endif

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <new>
#include <system_error>
#include <utility>

namespace pc {
namespace {

WorkQueue::Slot& SlotOf(WorkQueue& queue, uint64_t n) {
  return queue.slots[static_cast<size_t>(n % WorkQueue::kSlots)];
}

// Claims the next work not begun, or gives false when there is none.
bool Claim(WorkQueue& queue, uint64_t& n) {
  n = queue.claimed.load();
  while (n < queue.started.load()) {
    if (queue.claimed.compare_exchange_weak(n, n + 1)) return true;
  }
  return false;
}

// Looks for up to `spin` whether `ready` holds, letting other threads run
// meanwhile; gives what it saw last.
template <typename Ready>
bool Spin(std::chrono::microseconds spin, Ready ready) {
  if (ready()) return true;
  if (spin.count() == 0) return false;
  timeline::Span span(timeline::Event::take_spin);
  auto until = std::chrono::steady_clock::now() + spin;
  do {
    std::this_thread::yield();
    if (ready()) return true;
  } while (std::chrono::steady_clock::now() < until);
  return false;
}

bool WorkWaiting(WorkQueue& queue) {
  return queue.stopping.load() ||
         queue.claimed.load() < queue.started.load();
}

// Runs work `n`, claimed, and marks it done.
void Run(WorkQueue& queue, uint64_t n);

void Finish(WorkQueue& queue, uint64_t n, WorkQueue::Slot& slot) {
  slot.done.store(true);
  if (queue.awaited.load() == n) {
    timeline::Mark(timeline::Event::wake, 1);
    std::lock_guard<std::mutex> lock(queue.mutex);
    queue.work_done.notify_all();
  }
}

void Serve(WorkQueue& queue) {
  for (;;) {
    uint64_t n = 0;
    if (Claim(queue, n)) {
      // More to do than this one, and workers asleep: the next one gets up
      // (the starter woke only the first).
      if (queue.sleeping.load() > 0 &&
          queue.claimed.load() < queue.started.load()) {
        timeline::Mark(timeline::Event::wake, 0);
        std::lock_guard<std::mutex> lock(queue.mutex);
        queue.work_waiting.notify_one();
      }
      Run(queue, n);
      continue;
    }
    std::unique_lock<std::mutex> lock(queue.mutex);
    queue.sleeping.fetch_add(1);
    timeline::Begin(timeline::Event::idle_sleep);
    queue.work_waiting.wait(lock, [&] { return WorkWaiting(queue); });
    timeline::End(timeline::Event::idle_sleep);
    queue.sleeping.fetch_sub(1);
    if (queue.stopping.load()) return;
  }
}

void Run(WorkQueue& queue, uint64_t n) {
  WorkQueue::Slot& slot = SlotOf(queue, n);
  std::function<void()> run = std::move(slot.run);
  slot.run = nullptr;
  run();
  Finish(queue, n, slot);
}

// Waits until work `n` is done.
void WaitDone(WorkQueue& queue, uint64_t n) {
  WorkQueue::Slot& slot = SlotOf(queue, n);
  if (Spin(queue.spin, [&] { return slot.done.load(); })) return;
  queue.awaited.store(n);
  timeline::Span span(timeline::Event::take_sleep, n);
  {
    std::unique_lock<std::mutex> lock(queue.mutex);
    queue.work_done.wait(lock, [&] { return slot.done.load(); });
  }
  queue.awaited.store(WorkQueue::kNobody);
}

}  // namespace

WorkQueue::~WorkQueue() { StopWorkers(*this); }

size_t StartWorkers(WorkQueue& queue, size_t threads,
                    const ThreadMaker& make) {
#if !defined(_WIN32)
  // A thread starts with its creator's signal mask.
  sigset_t all, old;
  sigfillset(&all);
  pthread_sigmask(SIG_SETMASK, &all, &old);
#endif
  try {
    queue.workers.reserve(threads);
    while (queue.workers.size() < threads) {
      auto serve = [&queue] { Serve(queue); };
      queue.workers.push_back(make ? make(serve) : std::thread(serve));
    }
  } catch (const std::system_error&) {
    // No more threads to be had: those made serve.
  } catch (const std::bad_alloc&) {
  }
#if !defined(_WIN32)
  pthread_sigmask(SIG_SETMASK, &old, nullptr);
#endif
  return queue.workers.size();
}

void StartWork(WorkQueue& queue, std::function<void()> run) {
  uint64_t n = queue.started.load();
  // A slot is free again once its work was taken; more works than slots
  // would overwrite one that is not.
  if (n - queue.taken >= WorkQueue::kSlots) std::abort();
  if (queue.workers.empty()) {
    // Nobody to run it: the work runs here, and is done in its turn.
    run();
    WorkQueue::Slot& slot = SlotOf(queue, n);
    slot.done.store(true);
    queue.started.store(n + 1);
    queue.claimed.store(n + 1);
    return;
  }
  WorkQueue::Slot& slot = SlotOf(queue, n);
  slot.run = std::move(run);
  slot.done.store(false);
  queue.started.store(n + 1);
  // When every worker sleeps, one is woken; it wakes the next when there
  // is more, and so on, so that the starter makes one call for a batch.
  if (queue.sleeping.load() == queue.workers.size()) {
    timeline::Mark(timeline::Event::wake, 0);
    std::lock_guard<std::mutex> lock(queue.mutex);
    queue.work_waiting.notify_one();
  }
}

void TakeWork(WorkQueue& queue) {
  uint64_t started = queue.started.load();
  if (queue.taken == started) return;
  // The oldest work, which no worker has claimed yet, is run here rather
  // than waited for.
  uint64_t oldest = queue.taken;
  if (queue.claimed.compare_exchange_strong(oldest, oldest + 1)) {
    timeline::Span span(timeline::Event::take_own, oldest);
    Run(queue, queue.taken);
    ++queue.taken;
    return;
  }
  if (queue.spin.count() == 0 && !SlotOf(queue, queue.taken).done.load()) {
    // Without a core of its own the taker sleeps until a run of works is
    // done, so that it is not woken, taking a worker's core, for each.
    WaitDone(queue, std::min(queue.taken + kTakeRun, started) - 1);
  }
  WaitDone(queue, queue.taken);
  ++queue.taken;
}

bool OldestWorkRunning(WorkQueue& queue) {
  uint64_t oldest = queue.taken;
  return oldest < queue.started.load() && oldest < queue.claimed.load() &&
         !SlotOf(queue, oldest).done.load();
}

void DropWork(WorkQueue& queue) {
  uint64_t started = queue.started.load();
  // Every work not claimed yet is claimed here, and never runs.
  uint64_t first_unclaimed = queue.claimed.exchange(started);
  for (uint64_t n = first_unclaimed; n < started; ++n) {
    WorkQueue::Slot& slot = SlotOf(queue, n);
    slot.run = nullptr;
    slot.done.store(true);
  }
  for (uint64_t n = queue.taken; n < first_unclaimed; ++n) WaitDone(queue, n);
  queue.taken = started;
}

void StopWorkers(WorkQueue& queue) {
  DropWork(queue);
  {
    std::lock_guard<std::mutex> lock(queue.mutex);
    queue.stopping.store(true);
  }
  queue.work_waiting.notify_all();
  for (std::thread& worker : queue.workers) worker.join();
  queue.workers.clear();
  queue.stopping.store(false);
}

}  // namespace pc
