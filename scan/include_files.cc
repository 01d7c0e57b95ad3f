// Finding and reading the include files of a configuration's reading.
#include "scan/include_files.h"

#include "dos/dos_files.h"
#include "runtime/keyboard.h"
#include "scan/source_paths.h"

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

std::shared_ptr<const std::string> IncludeFiles::TextOf(
    const std::string& path) {
  {
    std::lock_guard<std::mutex> hold(lock_);
    if (std::shared_ptr<const std::string> kept = texts_.Get(path)) {
      return kept;
    }
  }
  // With break handling off, as the scan reads its files: a break that
  // comes meanwhile waits for the next poll.
  pc::FileBytes& bytes = read_buffer_;
  bool was_handling = BreakHandlingEnabled();
  SetBreakHandling(false);
  DosWholeRead read = DosReadWhole(path, 4096, SIZE_MAX / 2, bytes);
  SetBreakHandling(was_handling);
  std::shared_ptr<const std::string> text;
  if (read.open_error == 0 && read.read_error == 0) {
    text = std::make_shared<const std::string>(bytes.data(), bytes.size());
  }
  // The buffer is kept for the next text, but for one a large file grew.
  if (bytes.capacity() > kLargestReadBuffer) pc::FileBytes().swap(bytes);
  if (text == nullptr) return nullptr;
  std::lock_guard<std::mutex> hold(lock_);
  texts_.Keep(path, text);
  return text;
}

std::optional<std::string> IncludeFiles::Find(std::string_view holder,
                                              std::string_view name) {
  std::string key = Key(holder, name);
  {
    std::lock_guard<std::mutex> hold(lock_);
    auto known = found_.find(key);
    if (known != found_.end()) return known->second;
  }
  std::optional<std::string> found = LookUpInclude(
      holder, name, places_,
      [&](const std::string& tried) { return TextOf(tried) != nullptr; });
  std::lock_guard<std::mutex> hold(lock_);
  found_[key] = found;
  return found;
}

bool IncludeFiles::Read(std::string_view holder, std::string_view name,
                        std::string& path,
                        std::shared_ptr<const std::string>& text) {
  std::optional<std::string> found = Find(NormalPath(holder), name);
  if (!found) return false;
  // Kept since the lookup, or let go and read again (a file gone since
  // then is none to read).
  std::shared_ptr<const std::string> kept = TextOf(*found);
  if (kept == nullptr) return false;
  path = std::move(*found);
  text = std::move(kept);
  return true;
}

namespace {

thread_local bool ahead_missed = false;

}  // namespace

bool IncludeFiles::ReadAhead(std::string_view holder, std::string_view name,
                             std::string& path,
                             std::shared_ptr<const std::string>& text) {
  if (std::this_thread::get_id() == program_thread_) {
    return Read(holder, name, path, text);
  }
  std::string key = Key(NormalPath(holder), name);
  std::lock_guard<std::mutex> hold(lock_);
  auto known = found_.find(key);
  std::shared_ptr<const std::string> kept;
  if (known != found_.end() && known->second) kept = texts_.Get(*known->second);
  if (known == found_.end() || (known->second && kept == nullptr)) {
    // A lookup not made, or a text let go: a miss. After its first miss a
    // reading goes its own way: only that lookup is one its turn makes
    // too, and it is made (or its text read again) before the next turn.
    if (!ahead_missed) missed_.emplace_back(NormalPath(holder), name);
    ahead_missed = true;
    return false;
  }
  if (!known->second) return false;
  path = *known->second;
  text = std::move(kept);
  return true;
}

bool IncludeFiles::TakeMiss() {
  bool missed = ahead_missed;
  ahead_missed = false;
  return missed;
}

void IncludeFiles::ResolveMissed() {
  std::vector<std::pair<std::string, std::string>> missed;
  {
    std::lock_guard<std::mutex> hold(lock_);
    if (missed_.empty()) return;
    missed.swap(missed_);
  }
  std::string path;
  std::shared_ptr<const std::string> text;
  for (const auto& [holder, name] : missed) Read(holder, name, path, text);
}

IncludeReader IncludeFiles::Reader() {
  return [this](std::string_view holder, std::string_view name,
                std::string& path, std::shared_ptr<const std::string>& text) {
    return Read(holder, name, path, text);
  };
}

IncludeReader IncludeFiles::AheadReader() {
  return [this](std::string_view holder, std::string_view name,
                std::string& path, std::shared_ptr<const std::string>& text) {
    return ReadAhead(holder, name, path, text);
  };
}
