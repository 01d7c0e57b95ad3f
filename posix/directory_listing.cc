// Listing a directory once per change, and finding names in the listing.
#include "posix/directory_listing.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>

#include "platform/wildcard.h"

namespace pc {
namespace {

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

DirectoryDescriptor& DirectoryDescriptor::operator=(
    DirectoryDescriptor&& other) noexcept {
  if (this != &other) {
    if (fd >= 0) close(fd);
    fd = other.fd;
    other.fd = -1;
  }
  return *this;
}

DirectoryDescriptor::~DirectoryDescriptor() {
  if (fd >= 0) close(fd);
}

int ListDirectory(DirectoryListing& listing, const std::string& path) {
  // The directory is asked about through its descriptor: one walk of the
  // path to open it, and none when the last search was of this directory
  // and holds it open still. (A directory put in this one's place between
  // two searches of it is then seen from the next search of another
  // directory on, as any walk of a tree sees a change only after it.)
  bool same_path = !listing.path.empty() && listing.path == path;
  DirectoryDescriptor directory;
  if (same_path) directory = std::move(listing.directory);
  if (directory.fd < 0) {
    directory.fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  }
  struct stat now;
  if (directory.fd < 0 || fstat(directory.fd, &now) != 0) {
    int error = errno;
    listing = DirectoryListing{};
    return error;
  }
  if (same_path && listing.device == now.st_dev &&
      listing.inode == now.st_ino && Same(listing.modified, now.st_mtim) &&
      Same(listing.changed, now.st_ctim)) {
    listing.directory = std::move(directory);
    return 0;
  }
  listing = DirectoryListing{};
  listing.directory = std::move(directory);
  DIR* dir = fdopendir(dup(listing.directory.fd));
  if (dir == nullptr) {
    int error = errno;
    listing = DirectoryListing{};
    return error;
  }
  // A held descriptor was read to its end by the listing before (the copy
  // shares its position).
  rewinddir(dir);
  std::vector<std::pair<std::string, unsigned char>> entries;
  // A read of the directory that fails is its failure, not its end.
  errno = 0;
  while (struct dirent* e = readdir(dir)) {
    if (e->d_name[0] != '.') entries.emplace_back(e->d_name, e->d_type);
    errno = 0;
  }
  int read_error = errno;
  closedir(dir);
  if (read_error != 0) {
    listing = DirectoryListing{};
    return read_error;
  }
  std::sort(entries.begin(), entries.end());
  listing.names.reserve(entries.size());
  listing.types.reserve(entries.size());
  for (auto& [name, type] : entries) {
    listing.names.push_back(std::move(name));
    listing.types.push_back(type);
  }
  listing.path = path;
  listing.device = now.st_dev;
  listing.inode = now.st_ino;
  listing.modified = now.st_mtim;
  listing.changed = now.st_ctim;
  return 0;
}

std::vector<size_t> MatchingNames(DirectoryListing& listing,
                                  std::string_view pattern) {
  std::vector<size_t> found;
  if (!HasWildcard(pattern)) {
    if (!listing.folded) {
      for (size_t i = 0; i < listing.names.size(); ++i) {
        listing.by_folded_name[Folded(listing.names[i])].push_back(i);
      }
      listing.folded = true;
    }
    auto it = listing.by_folded_name.find(Folded(pattern));
    if (it != listing.by_folded_name.end()) found = it->second;
    return found;
  }
  for (size_t i = 0; i < listing.names.size(); ++i) {
    if (WildcardMatch(pattern, listing.names[i])) found.push_back(i);
  }
  return found;
}

}  // namespace pc
