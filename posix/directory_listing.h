// One directory's names as the host lists them, kept from one search to
// the next of the same directory while the directory does not change: the
// masks that the shell makes of an unquoted "*.pas" are each one search of
// the same directory, and several masks searched through a whole tree
// visit each directory once per mask, and must cost one listing in all,
// not one each. (What each name is, and its size, a search asks afresh.)
#pragma once

#include <sys/types.h>

#include <ctime>
#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace pc {

// A descriptor of the directory, closed with the listing.
struct DirectoryDescriptor {
  int fd = -1;
  DirectoryDescriptor() = default;
  DirectoryDescriptor(DirectoryDescriptor&& other) noexcept : fd(other.fd) {
    other.fd = -1;
  }
  DirectoryDescriptor& operator=(DirectoryDescriptor&& other) noexcept;
  ~DirectoryDescriptor();
};

struct DirectoryListing {
  std::string path;  // as the search opened it; empty when none is held
  // The directory itself, to ask about its names without walking the
  // path again for each.
  DirectoryDescriptor directory;
  dev_t device = 0;
  ino_t inode = 0;
  timespec modified{}, changed{};
  std::vector<std::string> names;  // not hidden, sorted by their bytes
  // What the listing said each name is (DT_REG, DT_DIR, ..., or
  // DT_UNKNOWN), so that a search that wants no directories need not ask
  // about one.
  std::vector<unsigned char> types;
  // Each name with ASCII letters in lower case, to the indexes of the
  // names that fold to it; made by the first search for a name.
  std::unordered_map<std::string, std::vector<size_t>> by_folded_name;
  bool folded = false;
};

// Makes `listing` hold the directory at `path`, listing it anew unless it
// holds it already and the directory has not changed since, and opens the
// directory when the listing has it closed. Gives 0 or the errno of the
// failure.
int ListDirectory(DirectoryListing& listing, const std::string& path);

// The indexes of the names that match `pattern` (see WildcardMatch), in
// name order; a pattern without wildcards is looked up, not matched
// against every name.
std::vector<size_t> MatchingNames(DirectoryListing& listing,
                                  std::string_view pattern);

}  // namespace pc
