// Listing a directory once per change, and finding names in the listing.
#include "posix/directory_listing.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <utility>

#include "platform/timeline.h"
#include "platform/wildcard.h"

namespace pc {
namespace {

bool HasWildcard(std::string_view pattern) {
  return pattern.find_first_of("*?") != std::string_view::npos;
}

bool Same(const timespec& a, const timespec& b) {
  return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

// The entries of the directory open at `fd`, hidden names left out, read
// from where its descriptor stands to the end: 0, or the errno of a read
// that failed (its failure, not its end).
int ReadEntries(int fd,
                std::vector<std::pair<std::string, unsigned char>>& entries) {
#if defined(__linux__)
  // The directory's own reads, into one buffer as large as the C
  // library's, without the stream that would copy and close the
  // descriptor.
  constexpr size_t kBuffer = 32 * 1024;
  std::unique_ptr<char[]> buffer(new char[kBuffer]);
  for (;;) {
    ssize_t got;
    do {
      got = getdents64(fd, buffer.get(), kBuffer);
    } while (got < 0 && errno == EINTR);
    if (got < 0) return errno;
    if (got == 0) return 0;
    for (ssize_t at = 0; at < got;) {
      auto* e = reinterpret_cast<struct dirent64*>(buffer.get() + at);
      if (e->d_name[0] != '.') entries.emplace_back(e->d_name, e->d_type);
      at += e->d_reclen;
    }
  }
#else
  int own = openat(fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  DIR* dir = own < 0 ? nullptr : fdopendir(own);
  if (dir == nullptr) {
    int error = errno;
    if (own >= 0) close(own);
    return error;
  }
  errno = 0;
  while (struct dirent* e = readdir(dir)) {
    if (e->d_name[0] != '.') entries.emplace_back(e->d_name, e->d_type);
    errno = 0;
  }
  int read_error = errno;
  closedir(dir);
  return read_error;
#endif
}

// Fills `listing` (empty) from the directory open at `fd`, as `now`
// describes it, reading from where the descriptor stands.
int Fill(DirectoryListing& listing, int fd, const struct stat& now) {
  timeline::Span span(timeline::Event::list);
  std::vector<std::pair<std::string, unsigned char>> entries;
  int error = ReadEntries(fd, entries);
  if (error != 0) return error;
  std::sort(entries.begin(), entries.end());
  listing.names.reserve(entries.size());
  listing.types.reserve(entries.size());
  for (auto& [name, type] : entries) {
    listing.names.push_back(std::move(name));
    listing.types.push_back(type);
  }
  listing.listed = true;
  listing.device = now.st_dev;
  listing.inode = now.st_ino;
  listing.modified = now.st_mtim;
  listing.changed = now.st_ctim;
  return 0;
}

bool Unchanged(const DirectoryListing& listing, const struct stat& now) {
  return listing.listed && listing.device == now.st_dev &&
         listing.inode == now.st_ino && Same(listing.modified, now.st_mtim) &&
         Same(listing.changed, now.st_ctim);
}

}  // namespace

int ListDirectory(DirectoryListing& listing, int fd) {
  struct stat now;
  if (fstat(fd, &now) != 0) {
    int error = errno;
    listing = DirectoryListing{};
    return error;
  }
  if (Unchanged(listing, now)) return 0;
  listing = DirectoryListing{};
  // The listing reads a descriptor of its own, which it closes: the one
  // given stays open, and at its place.
  int own = openat(fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (own < 0) return errno;
  int error = Fill(listing, own, now);
  close(own);
  return error;
}

int ListOpenedDirectory(DirectoryListing& listing, int fd,
                        const struct stat& now) {
  if (Unchanged(listing, now)) return 0;
  listing = DirectoryListing{};
  return Fill(listing, fd, now);
}

std::vector<size_t> MatchingNames(DirectoryListing& listing,
                                  std::string_view pattern) {
  std::vector<size_t> found;
  if (!HasWildcard(pattern)) {
    if (!listing.folded) {
      for (size_t i = 0; i < listing.names.size(); ++i) {
        listing.by_folded_name[FoldedName(listing.names[i])].push_back(i);
      }
      listing.folded = true;
    }
    auto it = listing.by_folded_name.find(FoldedName(pattern));
    if (it != listing.by_folded_name.end()) found = it->second;
    return found;
  }
  for (size_t i = 0; i < listing.names.size(); ++i) {
    if (WildcardMatch(pattern, listing.names[i])) found.push_back(i);
  }
  return found;
}

}  // namespace pc
