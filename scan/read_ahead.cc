// Starting the workers on the files of the search, and taking them back.
#include "scan/read_ahead.h"

#include <algorithm>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "dos/process.h"
#include "platform/buffer_pool.h"
#include "platform/timeline.h"
#include "runtime/errors.h"
#include "scan/classic_reading.h"
#include "scan/load_file.h"
#include "services/read_ahead_pool.h"

namespace {

// A worker reads what the classic reading reads of a file, and for the
// modern one everything the working memory could hold.
size_t AheadLimit(Reading reading) {
  return reading == Reading::classic ? kClassicReadLimit : MemoryBlockSize();
}

// The most that preparing a text of `bytes` bytes can take: the text and,
// in the classic reading, a token's start and kind for each byte.
uint64_t Need(uint64_t bytes, Reading reading) {
  using Start = decltype(SourceFile::token_starts)::value_type;
  using Kind = decltype(SourceFile::kinds)::value_type;
  return reading == Reading::classic
             ? bytes * (1 + sizeof(Start) + sizeof(Kind))
             : bytes;
}

// What a file's buffers hold on to, as allocated.
uint64_t KeptBytes(const SourceFile& file) {
  return file.text.capacity() +
         file.token_starts.capacity() * sizeof(file.token_starts[0]) +
         file.kinds.capacity() +
         file.modern.names.capacity() * sizeof(file.modern.names[0]) +
         file.keys.capacity() +
         file.name_keys.capacity() * sizeof(file.name_keys[0]);
}

}  // namespace

size_t ReadAheadDepth(size_t workers) {
  return std::min(32 * workers + 8, pc::kMostReadAheads);
}

uint64_t SpareBytes(Reading reading) {
  return (reading == Reading::classic ? uint64_t{16} : uint64_t{4}) << 20;
}

size_t FewestAhead(size_t workers, size_t depth) {
  return std::min(8 * workers + 8, depth);
}

size_t AheadWindow(const ReadAhead& ahead, size_t workers, size_t depth) {
  size_t fewest = FewestAhead(workers, depth);
  if (ahead.usual_charge == 0) return fewest;
  uint64_t fit = kReadAheadBytes / 4 / ahead.usual_charge;
  return static_cast<size_t>(
      std::clamp<uint64_t>(fit, fewest, static_cast<uint64_t>(depth)));
}

uint64_t AheadCharge(uint64_t size, size_t limit, Reading reading) {
  return Need(size < limit ? size + 1 : limit, reading);
}

bool TakeCharge(std::atomic<uint64_t>& bytes, uint64_t charge) {
  uint64_t now = bytes.load();
  do {
    if (now != 0 && (charge > kReadAheadBytes || now > kReadAheadBytes - charge)) {
      return false;
    }
  } while (!bytes.compare_exchange_weak(now, now + charge));
  return true;
}

namespace {

// StartAhead, but for meeting a shortage of memory.
void StartOne(ReadAhead& ahead, const ScanEntry& entry, uint64_t most) {
  std::unique_ptr<AheadFile> file;
  if (ahead.spare.empty()) {
    file = std::make_unique<AheadFile>();
  } else {
    file = std::move(ahead.spare.back());
    ahead.spare.pop_back();
    ahead.spare_bytes -= file->kept;
    file->kept = 0;
  }
  file->entry = entry;
  file->started = entry.error == 0 && !ahead.alone;
  file->charge = 0;
  file->failed = true;  // until the worker has prepared it
  file->sized = false;
  file->size = 0;
  if (!file->started) {
    ahead.files.push_back(std::move(file));
    return;
  }
  AheadFile* target = file.get();
  target->file.path = entry.path;
  Reading reading = ahead.reading;
  // A worker reads no more than its file is charged for: one byte more
  // than its descriptor told, which shows that the file grew since. Such
  // a file is read in its turn, as on one core, so that the budget holds
  // whatever the files do meanwhile; and so is one larger than the search
  // told.
  size_t limit = AheadLimit(reading);
  if (entry.size_told) most = std::min(most, EntryBytes(entry));
  target->most = most;
  target->limit = limit;
  target->reading = reading;
  std::atomic<uint64_t>* bytes = &ahead.bytes;
  ahead.files.push_back(std::move(file));
  // Two pointers: held in the function itself, with no allocation.
  auto admit = [target, bytes](uint64_t size) {
    if (size > target->most) return false;
    uint64_t charge = AheadCharge(size, target->limit, target->reading);
    if (!TakeCharge(*bytes, charge)) {
      pc::timeline::Mark(pc::timeline::Event::refused, charge);
      return false;
    }
    target->charge = charge;
    return true;
  };
  // On a worker: the bytes of the file become what its commit needs. Out
  // of memory there is no failure of the run either: the file is read in
  // its turn.
  pc::StartReadAhead(
      entry.path, entry.size_told ? EntryBytes(entry) : 0, limit,
      target->file.text, admit,
      [target, reading](const pc::WholeReadResult& result) {
        target->sized = result.sized;
        target->size = result.size;
        if (!result.read || target->file.text.size() > result.size) return;
        try {
          PrepareFile(target->file, reading);
          target->failed = false;
        } catch (const std::bad_alloc&) {
          ReleaseBuffers(target->file);
        }
      });
}

}  // namespace

void StartAhead(ReadAhead& ahead, const ScanEntry& entry, uint64_t most) {
  size_t before = ahead.files.size();
  try {
    StartOne(ahead, entry, most);
  } catch (const std::bad_alloc&) {
    // Memory ran short on the program's own thread while it handed the
    // file over: the read-ahead gives way, as when a file's load runs
    // short, and the file takes its place to be read in its turn. Short
    // of memory even for that, or once the read-ahead has given way, the
    // working memory has run out.
    if (ahead.alone) RaiseError(kErrorWorkMemory);
    GiveWay(ahead);
    if (ahead.files.size() > before) {
      // In the queue already, but no worker was given it.
      ahead.files.back()->started = false;
      return;
    }
    try {
      StartOne(ahead, entry, most);
    } catch (const std::bad_alloc&) {
      RaiseError(kErrorWorkMemory);
    }
  }
}

std::unique_ptr<AheadFile> TakeAhead(ReadAhead& ahead) {
  if (ahead.files.front()->started) pc::TakeReadAhead();
  std::unique_ptr<AheadFile> file = std::move(ahead.files.front());
  ahead.files.pop_front();
  ahead.bytes.fetch_sub(file->charge);
  if (file->charge != 0) NoteCharge(ahead, file->charge);
  return file;
}

void NoteCharge(ReadAhead& ahead, uint64_t charge) {
  uint64_t usual = ahead.usual_charge;
  if (usual == 0) {
    usual = charge;
  } else if (charge > usual) {
    usual += (charge - usual + 7) / 8;
  } else {
    usual -= (usual - charge) / 8;
  }
  ahead.usual_charge = std::max<uint64_t>(usual, 1);
}

bool OldestAheadRunning(const ReadAhead& ahead) {
  return !ahead.files.empty() && ahead.files.front()->started &&
         pc::ReadAheadOldestRunning();
}

void DoneWith(ReadAhead& ahead, std::unique_ptr<AheadFile> file) {
  // The text of a large file (the modern reading takes any size) is given
  // back rather than kept for a file that will rarely need that much.
  if (file->file.text.capacity() > kLargestKeptText) {
    pc::FileBytes().swap(file->file.text);
  }
  // And so are the names of such a file, which no charge counted.
  std::vector<ModernName>& names = file->file.modern.names;
  if (names.capacity() * sizeof(names[0]) > kLargestKeptText) {
    std::vector<ModernName>().swap(names);
    std::string().swap(file->file.keys);
    std::vector<SourceFile::NameKey>().swap(file->file.name_keys);
  }
  // The spares hold on to no more than their limit between them: however
  // many files are ahead, what waits for reuse stays within that.
  uint64_t kept = KeptBytes(file->file);
  if (ahead.spare.size() >= ahead.spares_kept_whole &&
      ahead.spare_bytes + kept > ahead.spare_limit) {
    ReleaseBuffers(file->file);
    kept = KeptBytes(file->file);
  }
  file->kept = kept;
  // Short of memory for the list of spares, the file goes instead.
  try {
    ahead.spare.push_back(std::move(file));
  } catch (const std::bad_alloc&) {
    return;
  }
  ahead.spare_bytes += kept;
}

void GiveWay(ReadAhead& ahead) {
  pc::StopReadAhead();
  for (std::unique_ptr<AheadFile>& file : ahead.files) {
    ReleaseBuffers(file->file);
    file->failed = true;
    file->charge = 0;
  }
  ahead.bytes = 0;
  ahead.spare.clear();
  ahead.spare_bytes = 0;
  pc::ReleaseKeptBuffers();
  ahead.alone = true;
}

void DropAhead(ReadAhead& ahead) {
  pc::DropReadAhead();
  ahead.files.clear();
  ahead.bytes = 0;
  ahead.spare.clear();
  ahead.spare_bytes = 0;
  // What the buffers' pool kept for the next files goes back with them:
  // the scan is over, and the report's memory comes on top of it.
  pc::ReleaseKeptBuffers();
}
