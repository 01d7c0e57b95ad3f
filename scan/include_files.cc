// Finding and reading the include files of a configuration's reading.
#include "scan/include_files.h"

#include "dos/dos_files.h"
#include "runtime/keyboard.h"

namespace {

// The directory part of a path, with its "/" ("" for none).
std::string_view DirectoryOf(std::string_view path) {
  size_t slash = path.find_last_of('/');
  return slash == std::string_view::npos ? std::string_view{}
                                         : path.substr(0, slash + 1);
}

std::string LowerAscii(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return lower;
}

void AddOnce(std::vector<std::string>& names, std::string name) {
  for (const std::string& known : names) {
    if (known == name) return;
  }
  names.push_back(std::move(name));
}

}  // namespace

std::vector<std::string> IncludeCandidates(std::string_view holder,
                                           std::string_view name) {
  std::string written(name);
  for (char& c : written) {
    if (c == '\\') c = '/';
  }
  if (!written.empty() && written[0] == '*') {
    std::string_view file = holder.substr(DirectoryOf(holder).size());
    size_t dot = file.find_last_of('.');
    written = std::string(file.substr(0, dot)) + written.substr(1);
  }
  std::vector<std::string> names;
  AddOnce(names, written);
  AddOnce(names, LowerAscii(written));
  std::string_view file = std::string_view(written).substr(
      DirectoryOf(written).size());
  if (file.find('.') == std::string_view::npos) {
    for (const char* extension : {".inc", ".pp", ".pas"}) {
      AddOnce(names, written + extension);
      AddOnce(names, LowerAscii(written + extension));
    }
  }
  return names;
}

void IncludeFiles::NoteFirstFile(std::string_view path) {
  if (first_noted_) return;
  first_noted_ = true;
  first_directory_ = DirectoryOf(path);
}

std::string IncludeFiles::Key(std::string_view holder, std::string_view name) {
  std::string key(DirectoryOf(holder));
  key += '\0';
  key += name;
  // A name beginning with "*" depends on the holder's own name.
  if (!name.empty() && name[0] == '*') key += '\0' + std::string(holder);
  return key;
}

std::optional<std::string> IncludeFiles::Find(std::string_view holder,
                                              std::string_view name) {
  std::string key = Key(holder, name);
  {
    std::lock_guard<std::mutex> hold(lock_);
    auto known = found_.find(key);
    if (known != found_.end()) return known->second;
  }
  std::vector<std::string> directories;
  directories.emplace_back(DirectoryOf(holder));
  for (const std::string& directory : include_path_) {
    directories.push_back(directory.empty() || directory.back() == '/'
                              ? directory
                              : directory + "/");
  }
  directories.push_back(first_directory_);
  std::vector<std::string> names = IncludeCandidates(holder, name);
  pc::FileBytes bytes;
  for (const std::string& directory : directories) {
    for (const std::string& candidate : names) {
      std::string tried =
          candidate[0] == '/' ? candidate : directory + candidate;
      bool known;
      {
        std::lock_guard<std::mutex> hold(lock_);
        known = texts_.count(tried) > 0;
      }
      if (!known) {
        // With break handling off, as the scan reads its files: a break
        // that comes meanwhile waits for the next poll.
        bool was_handling = BreakHandlingEnabled();
        SetBreakHandling(false);
        DosWholeRead read = DosReadWhole(tried, 4096, SIZE_MAX / 2, bytes);
        SetBreakHandling(was_handling);
        if (read.open_error != 0 || read.read_error != 0) continue;
      }
      std::lock_guard<std::mutex> hold(lock_);
      if (!known) {
        texts_[tried] =
            std::make_shared<const std::string>(bytes.data(), bytes.size());
      }
      found_[key] = tried;
      return tried;
    }
  }
  std::lock_guard<std::mutex> hold(lock_);
  found_[key] = std::nullopt;
  return std::nullopt;
}

bool IncludeFiles::Read(std::string_view holder, std::string_view name,
                        std::string& path,
                        std::shared_ptr<const std::string>& text) {
  std::optional<std::string> found = Find(holder, name);
  if (!found) return false;
  path = std::move(*found);
  std::lock_guard<std::mutex> hold(lock_);
  text = texts_.at(path);
  return true;
}

namespace {

thread_local bool ahead_missed = false;

}  // namespace

bool IncludeFiles::ReadAhead(std::string_view holder, std::string_view name,
                             std::string& path,
                             std::shared_ptr<const std::string>& text) {
  std::string key = Key(holder, name);
  std::lock_guard<std::mutex> hold(lock_);
  auto known = found_.find(key);
  if (known == found_.end()) {
    ahead_missed = true;
    return false;
  }
  if (!known->second) return false;
  path = *known->second;
  text = texts_.at(path);
  return true;
}

bool IncludeFiles::TakeMiss() {
  bool missed = ahead_missed;
  ahead_missed = false;
  return missed;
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
