// The one work queue of the read-ahead, whatever the host.
#include "services/read_ahead_pool.h"

#include <functional>
#include <new>
#include <utility>

#include "platform/machine.h"
#include "services/the_machine.h"

namespace pc {
namespace {

WorkQueue queue;

}  // namespace

size_t StartReadAheadWorkers() {
  Machine& machine = TheMachine();
  size_t wanted = machine.ReadAheadWorkers();
  if (wanted == 0 || !machine.ReadAheadOnThreads()) return wanted;
  if (queue.workers.empty()) {
    StartWorkers(queue, wanted, [&machine](std::function<void()> run) {
      return machine.StartThread(std::move(run));
    });
  }
  return queue.workers.size();
}

void StartReadAhead(const std::string& path, uint64_t size, size_t limit,
                    FileBytes& bytes, Prepare prepare) {
  StartWork(queue, [read = TheMachine().WholeFileRead(path, size, limit),
                    &bytes, prepare = std::move(prepare)] {
    // Out of memory on a worker is no failure of the run: the file is
    // read in its turn, as on one core, with its buffer given back first.
    bool read_whole = false;
    try {
      read_whole = read(bytes);
    } catch (const std::bad_alloc&) {
      FileBytes().swap(bytes);
    }
    prepare(!read_whole);
  });
}

void TakeReadAhead() { TakeWork(queue); }

void DropReadAhead() { DropWork(queue); }

void StopReadAhead() { StopWorkers(queue); }

}  // namespace pc
