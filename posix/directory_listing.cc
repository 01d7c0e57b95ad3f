// Listing a directory once per change, and finding names in the listing.
#include "posix/directory_listing.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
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

// One name of a listing as it is sorted: its first eight bytes as a
// number (missing ones 0, which no name holds) settle nearly every
// comparison without touching the names themselves.
struct SortedName {
  uint64_t key;
  DirectoryListing::Entry entry;
};

uint64_t LeadingBytes(const char* name, size_t size) {
  uint64_t key = 0;
  for (size_t i = 0; i < 8; ++i) {
    key = (key << 8) |
          (i < size ? static_cast<unsigned char>(name[i]) : uint64_t{0});
  }
  return key;
}

// Adds one name to the pool, unless it is hidden.
void Keep(std::vector<char>& pool, std::vector<SortedName>& names,
          const char* name, unsigned char type) {
  if (name[0] == '.') return;
  size_t size = std::strlen(name);
  auto start = static_cast<uint32_t>(pool.size());
  pool.insert(pool.end(), name, name + size + 1);
  names.push_back({LeadingBytes(name, size),
                   {start, static_cast<uint32_t>(size), type}});
}

// The entries of the directory open at `fd`, hidden names left out, read
// from where its descriptor stands to the end: 0, or the errno of a read
// that failed (its failure, not its end).
int ReadEntries(int fd, std::vector<char>& pool,
                std::vector<SortedName>& names) {
#if defined(__linux__)
  // The directory's own reads, into one buffer as large as the C
  // library's, without the stream that would copy and close the
  // descriptor. The buffer is the thread's, kept from listing to listing:
  // a block this large, asked for a directory, made the heap gather its
  // small free pieces each time.
  constexpr size_t kBuffer = 32 * 1024;
  thread_local std::unique_ptr<char[]> buffer;
  if (buffer == nullptr) buffer.reset(new char[kBuffer]);
  for (;;) {
    ssize_t got;
    do {
      got = getdents64(fd, buffer.get(), kBuffer);
    } while (got < 0 && errno == EINTR);
    if (got < 0) return errno;
    if (got == 0) return 0;
    // The names take less room than their entries: one read's room is
    // made at once (growing as a vector does), not name by name.
    size_t room = pool.size() + static_cast<size_t>(got);
    if (pool.capacity() < room) pool.reserve(std::max(room, 2 * pool.capacity()));
    // Nor more names than the smallest entry (24 bytes) goes into a read.
    size_t most = names.size() + static_cast<size_t>(got) / 24;
    if (names.capacity() < most) {
      names.reserve(std::max(most, 2 * names.capacity()));
    }
    for (ssize_t at = 0; at < got;) {
      auto* e = reinterpret_cast<struct dirent64*>(buffer.get() + at);
      Keep(pool, names, e->d_name, e->d_type);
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
    Keep(pool, names, e->d_name, e->d_type);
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
  std::vector<SortedName> names;
  int error = ReadEntries(fd, listing.pool, names);
  if (error != 0) {
    listing.pool.clear();
    return error;
  }
  const char* pool = listing.pool.data();
  std::sort(names.begin(), names.end(),
            [pool](const SortedName& a, const SortedName& b) {
              if (a.key != b.key) return a.key < b.key;
              return std::string_view(pool + a.entry.start, a.entry.size) <
                     std::string_view(pool + b.entry.start, b.entry.size);
            });
  listing.entries.reserve(names.size());
  for (const SortedName& name : names) listing.entries.push_back(name.entry);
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
      for (size_t i = 0; i < listing.entries.size(); ++i) {
        listing.by_folded_name[FoldedName(ListedName(listing, i))].push_back(i);
      }
      listing.folded = true;
    }
    auto it = listing.by_folded_name.find(FoldedName(pattern));
    if (it != listing.by_folded_name.end()) found = it->second;
    return found;
  }
  for (size_t i = 0; i < listing.entries.size(); ++i) {
    if (WildcardMatch(pattern, ListedName(listing, i))) found.push_back(i);
  }
  return found;
}

}  // namespace pc
