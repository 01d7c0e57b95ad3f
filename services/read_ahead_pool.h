// The read-ahead's workers: files read whole on other threads while the
// program works on earlier ones, and taken back in the order in which they
// were started. A work reads its file with the machine's whole-file read
// (outside DOS: no handle, no device-error prompt) into the program's
// buffer and then calls the program's `prepare` there. The workers start
// before the first work, as many as the machine has
// (Machine::ReadAheadWorkers) and the system can make; on a machine that
// runs them inline, each work runs where it is started.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "platform/read_whole.h"
#include "services/work_queue.h"

namespace pc {

// Starts the workers, unless they run, and gives how many read ahead: 0
// when the program works alone, file by file (one core, or no thread to
// be had).
size_t StartReadAheadWorkers();

// The program keeps at most this many works started and not taken.
constexpr size_t kMostReadAheads = WorkQueue::kSlots;

// Called on the worker once the file is read, with `failed` true when it
// could not be opened or read, or its bytes took more memory than there
// was: the program then reads it itself, through DOS, in its turn.
using Prepare = std::function<void(bool failed)>;
// Starts the work for the file at `path` (`size` as the directory search
// told it) behind the others: at most `limit` bytes into `bytes`, which
// must stay until the work is taken or dropped.
void StartReadAhead(const std::string& path, uint64_t size, size_t limit,
                    FileBytes& bytes, Prepare prepare);
// Waits until the oldest work started is done, and forgets it.
void TakeReadAhead();
// Forgets every work not taken: those not begun never run; waits for the
// running ones.
void DropReadAhead();
// Drops every work and ends the workers: at the end of a run, before the
// machine goes.
void StopReadAhead();

}  // namespace pc
