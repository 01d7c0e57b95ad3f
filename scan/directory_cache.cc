// Asking the directory search about one name, once.
#include "scan/directory_cache.h"

#include "dos/find_files.h"
#include "scan/file_search.h"

std::optional<double> DirectoryCache::Find(std::string_view directory,
                                           std::string_view name) {
  path_.assign(directory);
  path_ += name;
  auto known = found_.find(std::string_view(path_));
  if (known != found_.end()) return known->second;
  std::optional<double> size;
  // The search matches without regard to case and takes "*" and "?" as
  // wildcards: only the file of exactly this name counts.
  if (name.find_first_of("*?") == std::string_view::npos) {
    FindFiles search(path_, 0);
    while (std::optional<DirEntry> entry = NextListed(search)) {
      if (entry->name == name) size = entry->size;
    }
  }
  found_.emplace(path_, size);
  return size;
}
