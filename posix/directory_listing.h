// One directory's names as the host lists them, kept from one search to
// the next of the same directory while the directory does not change: the
// masks that the shell makes of an unquoted "*.pas" are each one search of
// the same directory, and several masks searched through a whole tree
// visit each directory once per mask, and must cost one listing in all,
// not one each. (What each name is, and its size, a search asks afresh.)
// A listing is kept by the directory's identity, however its path is
// spelled, and made from the directory's open descriptor.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <ctime>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace pc {

struct DirectoryListing {
  bool listed = false;
  dev_t device = 0;
  ino_t inode = 0;
  timespec modified{}, changed{};
  // The names, not hidden, one after the other in the order the
  // directory gave them, each ended by a NUL: one block for the whole
  // listing rather than a string a name.
  std::vector<char> pool;
  // Each name, sorted by their bytes: where it begins in the pool, its
  // length, and what the listing said it is (DT_REG, DT_DIR, ..., or
  // DT_UNKNOWN), so that a search that wants no directories need not ask
  // about one.
  struct Entry {
    uint32_t start = 0;
    uint32_t size = 0;
    unsigned char type = 0;
  };
  std::vector<Entry> entries;
  // Each name with ASCII letters in lower case, to the indexes of the
  // names that fold to it; made by the first search for a name.
  std::unordered_map<std::string, std::vector<size_t>> by_folded_name;
  bool folded = false;
};

// Makes `listing` hold the directory open at `fd`, listing it anew unless
// it holds it already and the directory has not changed since. Gives 0 or
// the errno of the failure (a read of the directory that fails too).
int ListDirectory(DirectoryListing& listing, int fd);
// Makes `listing` hold the directory just opened at `fd`, whose descriptor
// stands at its start and which `now` describes (asked on `fd` since it
// was opened): as ListDirectory, but the listing reads `fd` itself (its
// place is then past the end; the walk needs no more than its name
// lookups) and nothing is asked of the directory besides. A listing made
// afresh costs the reads of the directory alone.
int ListOpenedDirectory(DirectoryListing& listing, int fd,
                        const struct stat& now);

// The name of entry `index`, and the same as a C string.
inline std::string_view ListedName(const DirectoryListing& listing,
                                   size_t index) {
  const DirectoryListing::Entry& e = listing.entries[index];
  return {listing.pool.data() + e.start, e.size};
}
inline const char* ListedCName(const DirectoryListing& listing, size_t index) {
  return listing.pool.data() + listing.entries[index].start;
}

// The indexes of the names that match `pattern` (see WildcardMatch), in
// name order; a pattern without wildcards is looked up, not matched
// against every name.
std::vector<size_t> MatchingNames(DirectoryListing& listing,
                                  std::string_view pattern);

}  // namespace pc
