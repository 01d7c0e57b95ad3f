// Listing a directory once, on first use.
#include "scan/directory_cache.h"

#include "dos/find_files.h"

std::optional<double> DirectoryCache::Find(const std::string& directory,
                                           std::string_view name) {
  auto [listing, added] = listings_.try_emplace(directory);
  if (added) {
    FindFiles files(directory + "*", 0);
    while (std::optional<DirEntry> entry = files.Next()) {
      listing->second.emplace(std::move(entry->name), entry->size);
    }
  }
  auto found = listing->second.find(name);
  if (found == listing->second.end()) return std::nullopt;
  return found->second;
}
