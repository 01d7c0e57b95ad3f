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

// Called on the worker once the read is over, with what it found (see
// WholeReadResult): a file that was not read whole (it could not be opened
// or read, `admit` declined it, or its bytes took more memory than there
// was) the program reads itself, through DOS, in its turn.
using Prepare = std::function<void(const WholeReadResult& result)>;
// Starts the work for the file at `path` (`size` as the directory search
// told it, 0 when it told none) behind the others: `admit` is asked with
// the file's size whether to read it, and then at most `limit` bytes go
// into `bytes`, which must stay until the work is taken or dropped.
void StartReadAhead(const std::string& path, uint64_t size, size_t limit,
                    FileBytes& bytes, AdmitRead admit, Prepare prepare);
// The size of a file that a search handed out without it, asked now
// (Machine::FileSizeNow): false when there is no regular file under its
// name now.
bool FileSizeNow(const std::string& path, uint64_t& size);
// Waits until the oldest work started is done, and forgets it.
void TakeReadAhead();
// Whether the oldest work started is being read or prepared on a worker
// now, so that TakeReadAhead would wait for it.
bool ReadAheadOldestRunning();
// Forgets every work not taken: those not begun never run; waits for the
// running ones.
void DropReadAhead();
// Drops every work and ends the workers: at the end of a run, before the
// machine goes.
void StopReadAhead();

}  // namespace pc
