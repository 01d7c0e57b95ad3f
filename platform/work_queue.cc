// The workers take the oldest work not begun; the taker waits for the
// oldest work of all. Works run outside the lock.
#include "platform/work_queue.h"

#include <utility>

namespace pc {
namespace {

void Serve(WorkQueue& queue) {
  std::unique_lock<std::mutex> lock(queue.mutex);
  for (;;) {
    WorkQueue::Work* next = nullptr;
    for (WorkQueue::Work& work : queue.works) {
      if (!work.begun) {
        next = &work;
        break;
      }
    }
    if (next == nullptr) {
      if (queue.stopping) return;
      queue.work_waiting.wait(lock);
      continue;
    }
    // A deque keeps its elements in place when the ends change, and a work
    // is forgotten only once it is done: `next` stays valid while it runs.
    next->begun = true;
    std::function<void()> run = std::move(next->run);
    lock.unlock();
    run();
    lock.lock();
    next->done = true;
    queue.work_done.notify_all();
  }
}

}  // namespace

void StartWorkers(WorkQueue& queue, size_t threads) {
  for (size_t i = 0; i < threads; ++i) {
    queue.workers.emplace_back([&queue] { Serve(queue); });
  }
}

void StartWork(WorkQueue& queue, std::function<void()> run) {
  {
    std::lock_guard<std::mutex> lock(queue.mutex);
    queue.works.push_back(WorkQueue::Work{std::move(run)});
  }
  queue.work_waiting.notify_one();
}

void TakeWork(WorkQueue& queue) {
  std::unique_lock<std::mutex> lock(queue.mutex);
  if (queue.works.empty()) return;
  queue.work_done.wait(lock, [&] { return queue.works.front().done; });
  queue.works.pop_front();
}

void DropWork(WorkQueue& queue) {
  std::unique_lock<std::mutex> lock(queue.mutex);
  for (WorkQueue::Work& work : queue.works) {
    if (!work.begun) {
      work.begun = true;
      work.done = true;
      work.run = nullptr;
    }
  }
  queue.work_done.wait(lock, [&] {
    for (const WorkQueue::Work& work : queue.works) {
      if (!work.done) return false;
    }
    return true;
  });
  queue.works.clear();
}

void StopWorkers(WorkQueue& queue) {
  DropWork(queue);
  {
    std::lock_guard<std::mutex> lock(queue.mutex);
    queue.stopping = true;
  }
  queue.work_waiting.notify_all();
  for (std::thread& worker : queue.workers) worker.join();
  queue.workers.clear();
  queue.stopping = false;
}

}  // namespace pc
