// Starting the workers on the files of the search, and taking them back.
#include "scan/read_ahead.h"

#include <algorithm>
#include <string>

#include "dos/process.h"
#include "scan/classic_reading.h"
#include "scan/load_file.h"
#include "services/read_ahead_pool.h"

namespace {

// A worker reads what the classic reading reads of a file, and for the
// modern one everything the working memory could hold.
size_t AheadLimit(Reading reading) {
  return reading == Reading::classic ? kClassicReadLimit : MemoryBlockSize();
}

// The most that preparing a file of `size` bytes can take: its text and,
// in the classic reading, a token and a kind for each byte.
uint64_t Need(uint64_t size, Reading reading) {
  uint64_t text = std::min<uint64_t>(size, AheadLimit(reading));
  return reading == Reading::classic
             ? text * (1 + sizeof(std::string_view) + 1)
             : text;
}

}  // namespace

size_t ReadAheadDepth(size_t workers) {
  return std::min(8 * workers + 8, pc::kMostReadAheads);
}

void StartAhead(ReadAhead& ahead, const ScanEntry& entry) {
  std::unique_ptr<AheadFile> file;
  if (ahead.spare.empty()) {
    file = std::make_unique<AheadFile>();
  } else {
    file = std::move(ahead.spare.back());
    ahead.spare.pop_back();
  }
  file->entry = entry;
  AheadFile* target = file.get();
  Reading reading = ahead.reading;
  uint64_t size = EntryBytes(entry);
  target->charge = Need(size, reading);
  ahead.bytes += target->charge;
  ahead.files.push_back(std::move(file));
  // On a worker: the bytes of the file become what its commit needs.
  pc::StartReadAhead(entry.path, size, AheadLimit(reading), target->file.text,
                     [target, reading](bool failed) {
                       target->failed = failed;
                       if (!failed) PrepareFile(target->file, reading);
                     });
}

std::unique_ptr<AheadFile> TakeAhead(ReadAhead& ahead) {
  pc::TakeReadAhead();
  std::unique_ptr<AheadFile> file = std::move(ahead.files.front());
  ahead.files.pop_front();
  ahead.bytes -= file->charge;
  return file;
}

void DoneWith(ReadAhead& ahead, std::unique_ptr<AheadFile> file) {
  // The text of a large file (the modern reading takes any size) is given
  // back rather than kept for a file that will rarely need that much.
  if (file->file.text.capacity() > kLargestKeptText) {
    pc::FileBytes().swap(file->file.text);
  }
  ahead.spare.push_back(std::move(file));
}

void DropAhead(ReadAhead& ahead) {
  pc::DropReadAhead();
  ahead.files.clear();
  ahead.bytes = 0;
  ahead.spare.clear();
}
