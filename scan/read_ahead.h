// Files of the search read and prepared by the PC's workers before their
// turn comes (PrepareFile: for the classic reading the text, its tokens
// and what the walk finds in them; for the modern one the names). The scan
// takes them in search order and commits each in its turn, exactly as a
// file it reads itself.
#pragma once

#include <cstddef>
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
  // What the file counts against the read-ahead's budget.
  uint64_t charge = 0;
  // Whether a worker was started on it: not for a directory that could not
  // be listed, which only keeps its place in the search order.
  bool started = false;
};

// The files started and not yet taken, oldest first, and the memory they
// may take between them; and the files done with, whose buffers the next
// ones reuse.
struct ReadAhead {
  Reading reading;
  std::deque<std::unique_ptr<AheadFile>> files;
  uint64_t bytes = 0;
  std::vector<std::unique_ptr<AheadFile>> spare;
  // The read-ahead gave way (GiveWay): files only keep their places, and
  // each is read in its turn.
  bool alone = false;
};

// How many files are started ahead at most, for `workers` workers, and how
// much memory they may take in all (a larger file is started alone). A
// file counts with the most its text, tokens and kinds can take (a token
// for each byte) for the bytes a worker may read of it: those the search
// told and one more, which a file that grew since fills (it is then read
// in its turn), so that fewer files dense with tokens are ahead at a time
// and the files are charged what is read of them. The buffers are reused from file to file, each growing to what the
// largest file it held needed, but a text larger than kLargestKeptText is
// not kept.
size_t ReadAheadDepth(size_t workers);
constexpr uint64_t kReadAheadBytes = uint64_t{64} << 20;

// Starts a worker on the file, behind the others (a directory that could
// not be listed only takes its place in the order).
void StartAhead(ReadAhead& ahead, const ScanEntry& entry);
// Waits for the oldest file to be ready and hands it over; it comes back
// with DoneWith when the scan has finished with it.
std::unique_ptr<AheadFile> TakeAhead(ReadAhead& ahead);
void DoneWith(ReadAhead& ahead, std::unique_ptr<AheadFile> file);
// Memory ran short on the program's thread: the workers end (their threads
// and the memory they hold go back), the files not taken give their
// buffers back and are read in their turn, as are those started after.
void GiveWay(ReadAhead& ahead);
// Drops every file not taken (those not begun are never read).
void DropAhead(ReadAhead& ahead);
