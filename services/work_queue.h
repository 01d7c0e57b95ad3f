// Work done ahead on worker threads and taken back in the order in which it
// was started: the queue under the read-ahead. A work is a function that
// touches only its own data; the queue runs each once, on one worker.
//
// One thread starts, takes and drops works; the workers claim them in order
// from a ring of slots without a lock, so that busy workers and the taker
// never wait for each other (the taker claims the oldest work itself when
// no worker has). The lock and its conditions serve only to
// sleep: a worker with nothing to do, or the taker whose oldest work is not
// done.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace pc {

struct WorkQueue {
  struct Slot {
    std::function<void()> run;
    std::atomic<bool> done{false};
  };

  // Works are numbered from 0; work n lives in slot n % kSlots, so at most
  // kSlots works are started and not taken at any time.
  static constexpr size_t kSlots = 256;
  std::unique_ptr<Slot[]> slots{new Slot[kSlots]};
  uint64_t taken = 0;                  // the next work to take
  std::atomic<uint64_t> started{0};    // works started so far
  std::atomic<uint64_t> claimed{0};    // works a worker has taken on

  std::mutex mutex;
  std::condition_variable work_waiting;  // for the workers
  std::condition_variable work_done;     // for the taker
  std::atomic<size_t> sleeping{0};       // workers asleep
  // The work the taker sleeps for, or kNobody: a worker that finishes it
  // wakes the taker, and no other finish does.
  static constexpr uint64_t kNobody = UINT64_MAX;
  std::atomic<uint64_t> awaited{kNobody};
  std::atomic<bool> stopping{false};
  // How long the taker looks again before it sleeps on a work not done:
  // worth it only when the taker has a core of its own beside the
  // workers', else it takes theirs (none by default).
  std::chrono::microseconds spin{0};
  std::vector<std::thread> workers;

  WorkQueue() = default;
  WorkQueue(const WorkQueue&) = delete;
  WorkQueue& operator=(const WorkQueue&) = delete;
  // Ends the workers, should nobody have done it.
  ~WorkQueue();
};

// Makes a thread that runs `run`; throws std::system_error, as
// std::thread does, when the system cannot make one.
using ThreadMaker = std::function<std::thread(std::function<void()> run)>;

// Starts up to `threads` workers, each made by `make`, and gives how many
// run: a thread the system cannot make (a limit of processes, no memory
// for its stack) is one worker fewer, and the queue serves with those it
// has, or with none. They never take a signal: the handlers belong to the
// program's thread (a stop or an ending is the whole process's).
size_t StartWorkers(WorkQueue& queue, size_t threads,
                    const ThreadMaker& make = {});
// Queues a work behind the others; with no workers, runs it at once. The
// caller keeps at most kSlots works started and not taken.
void StartWork(WorkQueue& queue, std::function<void()> run);
// Waits until the oldest work is done, and forgets it; a work that no
// worker has begun is run here, at once. A taker that has to wait longer
// than the queue's `spin` sleeps until that work is done, and no longer:
// waiting for a run of later works as well would leave it idle while the
// one it could take is ready, and the workers idle in turn while it
// catches up. A taker that does not spin (it has no core of its own) does
// sleep until a run of works is done (up to kTakeRun), so that it is not
// woken for every work.
constexpr uint64_t kTakeRun = 8;
void TakeWork(WorkQueue& queue);
// Whether the oldest work not taken is running on a worker now: begun and
// not done, so that TakeWork would wait for it.
bool OldestWorkRunning(WorkQueue& queue);
// Forgets every work: those not begun never run; waits for the running ones.
void DropWork(WorkQueue& queue);
// Drops every work and ends the workers.
void StopWorkers(WorkQueue& queue);

}  // namespace pc
