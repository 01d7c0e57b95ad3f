// Files of the search read and prepared by the PC's workers before their
// turn comes (PrepareFile: for the classic reading the text, its tokens
// and what the walk finds in them; for the modern one the names). The scan
// takes them in search order and commits each in its turn, exactly as a
// file it reads itself.
#pragma once

#include <cstddef>
#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "scan/file_search.h"
#include "scan/source_file.h"
#include "store/reading.h"

struct AheadFile {
  ScanEntry entry;
  // Cleared by the worker once the file is prepared. A file it could not
  // read (or that grew since the search, or took more memory than there
  // was) is read the usual way, in its turn, so that its error comes when
  // and as it would.
  bool failed = true;
  SourceFile file;
  // What the file counts against the read-ahead's budget: set by the
  // worker, once it knows the file's size and before it reads.
  uint64_t charge = 0;
  // The file's size as the worker's descriptor told it (when `sized`): for
  // a file whose search told none, its size in its turn.
  bool sized = false;
  uint64_t size = 0;
  // Whether a worker was started on it: not for a directory that could not
  // be listed, which only keeps its place in the search order.
  bool started = false;
  // What its worker may read: at most `most` bytes of a file (a larger one
  // is left for its turn), and what that is charged for `limit` bytes read
  // in `reading`. Kept here, so that the worker's question carries no
  // more than the file and the budget.
  uint64_t most = 0;
  size_t limit = 0;
  Reading reading = Reading::classic;
  // What its buffers hold on to while it waits among the spares.
  uint64_t kept = 0;
};

// The files started and not yet taken, oldest first, and the memory they
// may take between them; and the files done with, whose buffers the next
// ones reuse.
struct ReadAhead {
  Reading reading = Reading::classic;
  std::deque<std::unique_ptr<AheadFile>> files;
  // The charges of the files started and not taken, which the workers
  // make (Admit) and the scan gives back as it takes them.
  std::atomic<uint64_t> bytes{0};
  std::vector<std::unique_ptr<AheadFile>> spare;
  // What the spares' buffers hold between them, and how many spares keep
  // theirs whatever they hold, and what the others may (SpareBytes).
  uint64_t spare_bytes = 0;
  size_t spares_kept_whole = 0;
  uint64_t spare_limit = 0;
  // The usual charge of the files taken lately (an average that follows
  // each new charge by an eighth of the difference), 0 before the first.
  uint64_t usual_charge = 0;
  // The read-ahead gave way (GiveWay): files only keep their places, and
  // each is read in its turn.
  bool alone = false;
};

// How many files are started ahead at most, for `workers` workers, and how
// much memory they may take in all. A file counts with the most its text,
// tokens and kinds can take (a token for each byte) for the bytes a worker
// may read of it: its size on the worker's descriptor and one more, which
// a file that grew since fills (it is then read in its turn). The worker
// charges it when it knows that size, before it reads: a file that does
// not fit beside the others is left for its turn, but for one that would
// be ahead alone. The buffers are reused from file to file, each growing
// to what the largest file it held needed, but a text larger than
// kLargestKeptText is not kept.
size_t ReadAheadDepth(size_t workers);
// How many files to keep ahead now, at most `depth`: as many as a quarter
// of the budget holds at the usual charge of the files taken lately (room
// for a run of larger ones), but never fewer than the few that keep
// `workers` busy on files of the largest charge (and those few until a
// file was charged). Many small files are so started far enough ahead
// that a large one in its turn does not leave the workers idle, and large
// ones are not started only for the budget to decline them, which leaves
// them to the program's thread.
size_t AheadWindow(const ReadAhead& ahead, size_t workers, size_t depth);
// Those few, for `workers` and at most `depth`.
size_t FewestAhead(size_t workers, size_t depth);
// What the spares' buffers may hold between them beyond the first
// `spares_kept_whole` spares (as many as the fewest files ahead, which
// keep theirs as they always did): a file done with whose buffers would
// take more gives them back, so that a window of many files keeps no
// more than a few would. The classic reading's charge counts a token for
// every byte, far more than a file's tokens take, and leaves room for
// more; the modern one's counts the text alone, not the names, which the
// files ahead hold besides, so its spares keep less.
uint64_t SpareBytes(Reading reading);
constexpr uint64_t kReadAheadBytes = uint64_t{64} << 20;

// What a file of `size` bytes, read with at most `limit`, is charged.
uint64_t AheadCharge(uint64_t size, size_t limit, Reading reading);
// Takes `charge` from the budget, unless it does not fit beside what is
// charged already (anything fits when nothing is).
bool TakeCharge(std::atomic<uint64_t>& bytes, uint64_t charge);

// Starts a worker on the file, behind the others (a directory that could
// not be listed only takes its place in the order). A file whose search
// told no size is read when its size on the descriptor is one the scan
// reads (`most` bytes at most); one the search told is read when it is no
// larger than told. Short of memory for handing it over, the read-ahead
// gives way and the file is read in its turn; short once it has given way,
// kErrorWorkMemory is raised.
void StartAhead(ReadAhead& ahead, const ScanEntry& entry, uint64_t most);
// Waits for the oldest file to be ready and hands it over; it comes back
// with DoneWith when the scan has finished with it.
std::unique_ptr<AheadFile> TakeAhead(ReadAhead& ahead);
// Follows a file's charge in the usual charge.
void NoteCharge(ReadAhead& ahead, uint64_t charge);
// Whether TakeAhead would wait now: the oldest file is on a worker.
bool OldestAheadRunning(const ReadAhead& ahead);
void DoneWith(ReadAhead& ahead, std::unique_ptr<AheadFile> file);
// Memory ran short on the program's thread: the workers end (their threads
// and the memory they hold go back), the files not taken give their
// buffers back and are read in their turn, as are those started after;
// the buffers' pool gives back what it keeps.
void GiveWay(ReadAhead& ahead);
// Drops every file not taken (those not begun are never read), and the
// buffers that the pool keeps.
void DropAhead(ReadAhead& ahead);
