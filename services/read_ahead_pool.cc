// The one work queue of the read-ahead, whatever the host.
#include "services/read_ahead_pool.h"

#include <algorithm>
#include <utility>

#include "platform/machine.h"
#include "services/the_machine.h"

namespace pc {
namespace {

WorkQueue queue;

}  // namespace

size_t ReadAheadWorkers() { return TheMachine().ReadAheadWorkers(); }

void StartReadAhead(const std::string& path, uint64_t size, size_t limit,
                    FileBytes& bytes, Prepare prepare) {
  Machine& machine = TheMachine();
  if (queue.workers.empty() && machine.ReadAheadOnThreads()) {
    StartWorkers(queue, std::max<size_t>(machine.ReadAheadWorkers(), 1));
  }
  StartWork(queue, [read = machine.WholeFileRead(path, size, limit), &bytes,
                    prepare = std::move(prepare)] { prepare(!read(bytes)); });
}

void TakeReadAhead() { TakeWork(queue); }

void DropReadAhead() { DropWork(queue); }

void StopReadAhead() { StopWorkers(queue); }

}  // namespace pc
