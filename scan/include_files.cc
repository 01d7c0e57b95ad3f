// Finding and reading the include files of a configuration's reading.
#include "scan/include_files.h"

#include <cstdint>
#include <utility>

#include "dos/dos_files.h"
#include "platform/read_whole.h"
#include "runtime/keyboard.h"
#include "scan/source_paths.h"
#include "services/file_now.h"

namespace {

// Whether a reading ahead on this thread missed.
thread_local bool ahead_missed = false;

// Reads the file at `path` whole through DOS, with break handling off, as
// the scan reads its files: a break that comes meanwhile waits for the
// next poll. False when it cannot be opened or read.
bool ReadThroughDos(const std::string& path, pc::FileBytes& bytes) {
  bool was_handling = BreakHandlingEnabled();
  SetBreakHandling(false);
  DosWholeRead read = DosReadWhole(path, 4096, SIZE_MAX / 2, bytes);
  SetBreakHandling(was_handling);
  return read.open_error == 0 && read.read_error == 0;
}

}  // namespace

void IncludeFiles::NoteFirstFile(std::string_view path) {
  if (first_noted_) return;
  first_noted_ = true;
  places_.first_directory = DirectoryPart(NormalPath(path));
}

std::string IncludeFiles::Key(std::string_view holder, std::string_view name) {
  std::string key(DirectoryPart(holder));
  key += '\0';
  key += name;
  // A name beginning with "*" depends on the holder's own name.
  if (name.find('*') != std::string_view::npos) {
    key += '\0' + std::string(holder);
  }
  return key;
}

IncludeFiles::Found IncludeFiles::TextOf(const std::string& path,
                                         bool through_dos, IncludeText& text) {
  {
    std::lock_guard<std::mutex> hold(lock_);
    if (IncludeText kept = texts_.Get(path)) {
      text = std::move(kept);
      return Found::file;
    }
  }
  // Read straight into the text kept, which a read sized by the file
  // makes no larger than it.
  auto bytes = std::make_shared<pc::FileBytes>();
  pc::FileNow now = pc::ReadFileNow(path, SIZE_MAX / 2, *bytes);
  if (now == pc::FileNow::unsure) {
    if (!through_dos) return Found::missed;
    now = ReadThroughDos(path, *bytes) ? pc::FileNow::read : pc::FileNow::none;
  }
  if (now != pc::FileNow::read) return Found::none;
  IncludeText read = std::move(bytes);
  {
    std::lock_guard<std::mutex> hold(lock_);
    texts_.Keep(path, read);
  }
  text = std::move(read);
  return Found::file;
}

IncludeFiles::Found IncludeFiles::Look(
    std::string_view holder_given, std::string_view name, bool through_dos,
    std::string& path, IncludeText& text) {
  std::string holder = NormalPath(holder_given);
  std::string key = Key(holder, name);
  std::optional<std::string> found;
  bool known;
  {
    std::lock_guard<std::mutex> hold(lock_);
    auto at = found_.find(key);
    known = at != found_.end();
    if (known) found = at->second;
  }
  IncludeText found_text;
  if (!known) {
    bool missed = false;
    found = LookUpInclude(holder, name, places_, [&](const std::string& tried) {
      Found there = TextOf(tried, through_dos, found_text);
      // A candidate the host is unsure of ends the lookup: it is made
      // again in the file's turn.
      if (there == Found::missed) missed = true;
      return there != Found::none;
    });
    if (missed) return Found::missed;
    std::lock_guard<std::mutex> hold(lock_);
    // Another thread may have made the same lookup meanwhile: its answer
    // stands, so that a name leads to one path in the run.
    auto [at, made] = found_.emplace(std::move(key), found);
    if (!made && at->second != found) {
      found = at->second;
      found_text = nullptr;
    }
  }
  if (!found) return Found::none;
  if (found_text == nullptr) {
    // Kept since the lookup, or let go and read again (a file gone since
    // then is none to read).
    Found there = TextOf(*found, through_dos, found_text);
    if (there != Found::file) return there;
  }
  path = std::move(*found);
  text = std::move(found_text);
  return Found::file;
}

bool IncludeFiles::Read(std::string_view holder, std::string_view name,
                        std::string& path,
                        IncludeText& text) {
  return Look(holder, name, true, path, text) == Found::file;
}

bool IncludeFiles::ReadAhead(std::string_view holder, std::string_view name,
                             std::string& path,
                             IncludeText& text) {
  bool on_program_thread = std::this_thread::get_id() == program_thread_;
  Found found = Look(holder, name, on_program_thread, path, text);
  // After a miss the reading goes its own way; the turn reads it again.
  if (found == Found::missed) ahead_missed = true;
  return found == Found::file;
}

bool IncludeFiles::TakeMiss() {
  bool missed = ahead_missed;
  ahead_missed = false;
  return missed;
}

IncludeReader IncludeFiles::Reader() {
  return [this](std::string_view holder, std::string_view name,
                std::string& path, IncludeText& text) {
    return Read(holder, name, path, text);
  };
}

IncludeReader IncludeFiles::AheadReader() {
  return [this](std::string_view holder, std::string_view name,
                std::string& path, IncludeText& text) {
    return ReadAhead(holder, name, path, text);
  };
}
