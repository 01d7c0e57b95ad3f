// Work done ahead on worker threads and taken back in the order in which it
// was started: the read-ahead service of the host PCs. A work is a function
// that touches only its own data; the queue runs each once, on one worker.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace pc {

struct WorkQueue {
  struct Work {
    std::function<void()> run;
    bool begun = false;
    bool done = false;
  };

  std::mutex mutex;
  std::condition_variable work_waiting;  // for the workers
  std::condition_variable work_done;     // for the taker
  std::deque<Work> works;                // oldest first
  bool stopping = false;
  std::vector<std::thread> workers;
};

// Starts `threads` workers.
void StartWorkers(WorkQueue& queue, size_t threads);
// Queues a work behind the others.
void StartWork(WorkQueue& queue, std::function<void()> run);
// Waits until the oldest work is done, and forgets it.
void TakeWork(WorkQueue& queue);
// Forgets every work: those not begun never run; waits for the running ones.
void DropWork(WorkQueue& queue);
// Drops every work and ends the workers.
void StopWorkers(WorkQueue& queue);

}  // namespace pc
