// Listing a directory once per change, and finding names in the listing.
#include "platform/directory_listing.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>

#include "platform/wildcard.h"

namespace pc {
namespace {

// Reads a directory into a sorted list of names with an index by lower-cased name, and reads it
// again only when the path or its stat data differ from the last reading. ListDirectory fills the
// caller's listing, which holds all the state, and MatchingNames answers from it without going
// back to the directory. Folding covers ASCII letters only.
std::string Folded(std::string_view name) {
  std::string folded(name);
  for (char& c : folded) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return folded;
}

bool HasWildcard(std::string_view pattern) {
  return pattern.find_first_of("*?") != std::string_view::npos;
}

bool Same(const timespec& a, const timespec& b) {
  return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

}  // namespace

int ListDirectory(DirectoryListing& listing, const std::string& path) {
  struct stat now;
  if (stat(path.c_str(), &now) != 0) {
    listing = DirectoryListing{};
    return errno;
  }
  if (!listing.path.empty() && listing.path == path &&
      listing.device == now.st_dev && listing.inode == now.st_ino &&
      Same(listing.modified, now.st_mtim) &&
      Same(listing.changed, now.st_ctim)) {
    return 0;
  }
  // The path stays empty until the reading is complete, so after a failed opendir the next call
  // cannot take the listing for current.
  listing = DirectoryListing{};
  DIR* dir = opendir(path.c_str());
  if (dir == nullptr) return errno;
  while (struct dirent* e = readdir(dir)) {
    if (e->d_name[0] != '.') listing.names.emplace_back(e->d_name);
  }
  closedir(dir);
  std::sort(listing.names.begin(), listing.names.end());
  for (size_t i = 0; i < listing.names.size(); ++i) {
    // The index holds positions in the names, so it has to be built after the sort.
    listing.by_folded_name[Folded(listing.names[i])].push_back(i);
  }
  listing.path = path;
  listing.device = now.st_dev;
  listing.inode = now.st_ino;
  listing.modified = now.st_mtim;
  listing.changed = now.st_ctim;
  return 0;
}

// The views point into the listing's own strings and end with its next refill. Without a wildcard,
// "readme" finds both "README" and "Readme".
std::vector<std::string_view> MatchingNames(const DirectoryListing& listing,
                                            std::string_view pattern) {
  std::vector<std::string_view> found;
  if (!HasWildcard(pattern)) {
    auto it = listing.by_folded_name.find(Folded(pattern));
    if (it == listing.by_folded_name.end()) return found;
    for (size_t i : it->second) found.push_back(listing.names[i]);
    return found;
  }
  for (const std::string& name : listing.names) {
    if (WildcardMatch(pattern, name)) found.push_back(name);
  }
  return found;
}

}  // namespace pc
