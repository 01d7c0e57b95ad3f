// The one work queue of the read-ahead, whatever the host.
#include "services/read_ahead_pool.h"

#include <chrono>
#include <functional>
#include <new>
#include <utility>

#include "platform/machine.h"
#include "platform/timeline.h"
#include "services/the_machine.h"

namespace pc {
namespace {

// The parts of each work started, in a ring beside the queue's own (work
// n in place n % kSlots, free again once it is taken): the work itself
// then holds only where its parts lie, which needs no allocation.
struct ReadWork {
  Machine::WholeRead read;
  FileBytes* bytes = nullptr;
  Prepare prepare;
};
ReadWork works[WorkQueue::kSlots];
// The machine that made reads since they were last forgotten: a scan
// forgets its own before it ends, so this one is still there then.
Machine* reads_made_by = nullptr;

// After the ring, so that it goes first, its workers ended, at the exit.
WorkQueue queue;
constexpr std::chrono::microseconds kTakerSpin{50};

// The work's parts stay in their place in the ring: the program's thread,
// which made them, lets them go when it takes the work. Freed on a worker,
// their memory would go to that worker's cache of the heap, and every
// file's parts would cost the program's thread a fresh allocation.
void RunReadWork(ReadWork& work, uint64_t n) {
  FileBytes& bytes = *work.bytes;
  // Out of memory on a worker is no failure of the run: the file is read
  // in its turn, as on one core, with its buffer given back first.
  WholeReadResult result;
  try {
    timeline::Span span(timeline::Event::read, n);
    result = work.read(bytes);
  } catch (const std::bad_alloc&) {
    FileBytes().swap(bytes);
    result.read = false;
  }
  timeline::Span span(timeline::Event::prepare, n);
  work.prepare(result);
}

// The parts of the works that never ran go with them.
void ForgetReadWorks() {
  for (ReadWork& work : works) work = ReadWork{};
  if (reads_made_by != nullptr) reads_made_by->ForgetWholeReads();
  reads_made_by = nullptr;
}

}  // namespace

size_t StartReadAheadWorkers() {
  Machine& machine = TheMachine();
  size_t wanted = machine.ReadAheadWorkers();
  if (wanted == 0 || !machine.ReadAheadOnThreads()) return wanted;
  if (queue.workers.empty()) {
    StartWorkers(queue, wanted, [&machine](std::function<void()> run) {
      return machine.StartThread(std::move(run));
    });
    // With more than two workers the host left a core to the program's
    // thread (ReadAheadWorkersFor): it may look again before it sleeps.
    queue.spin = queue.workers.size() > 2 ? kTakerSpin
                                          : std::chrono::microseconds{0};
  }
  return queue.workers.size();
}

void StartReadAhead(const std::string& path, uint64_t size, size_t limit,
                    FileBytes& bytes, AdmitRead admit, Prepare prepare) {
  uint64_t n = queue.started.load();
  timeline::Span span(timeline::Event::start, n);
  ReadWork& work = works[n % WorkQueue::kSlots];
  // The slot's place: its work is taken or dropped before the slot, and
  // the place, are used again.
  reads_made_by = &TheMachine();
  work.read = reads_made_by->WholeFileReadIn(n % WorkQueue::kSlots, path,
                                             size, limit, std::move(admit));
  work.bytes = &bytes;
  work.prepare = std::move(prepare);
  StartWork(queue, [&work, n] { RunReadWork(work, n); });
}

bool FileSizeNow(const std::string& path, uint64_t& size) {
  return TheMachine().FileSizeNow(path, size);
}

void TakeReadAhead() {
  uint64_t n = queue.taken;
  TakeWork(queue);
  works[n % WorkQueue::kSlots] = ReadWork{};
}

bool ReadAheadOldestRunning() { return OldestWorkRunning(queue); }

void DropReadAhead() {
  DropWork(queue);
  ForgetReadWorks();
}

void StopReadAhead() {
  StopWorkers(queue);
  ForgetReadWorks();
}

}  // namespace pc
