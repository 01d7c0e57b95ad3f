// The directory searches that find first starts and find next continues,
// on any host: each search keeps its matches, sorted by the bytes of their
// names, and hands them out one per call; the transfer area's reserved
// bytes name the search, as DOS keeps its search state there.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/find_area.h"

namespace pc {

struct HostSearch {
  // The mask's directory part as the program wrote it, separator included:
  // the program opens a found file by it and the name.
  std::string prefix;
  std::vector<FoundFile> files;  // sorted by the bytes of their names
  size_t next = 0;               // files before it have been handed out
  // The host's hold on the directory searched, through which the names
  // handed out are opened (or none, for a host that opens them by path),
  // and its number for the directory (see kAreaDirectoryOffset).
  std::shared_ptr<void> directory;
  uint32_t directory_number = 0;
};

// Hashes a directory part as a string or as a view of one, so that a
// path's own parts are looked up without being copied.
struct PrefixHash {
  using is_transparent = void;
  size_t operator()(std::string_view prefix) const {
    return std::hash<std::string_view>{}(prefix);
  }
};

struct SearchTable {
  std::map<uint32_t, HostSearch> searches;  // by the id kept in the area
  uint32_t next_id = 1;
  // The ids of the searches kept, oldest first, by their directory part:
  // a path is looked up under each of its own directory parts, not
  // compared with every search kept.
  std::unordered_map<std::string, std::vector<uint32_t>, PrefixHash,
                     std::equal_to<>>
      by_prefix;
  // Counts the searches kept and forgotten: what was found of a path's
  // directory parts holds until it changes.
  uint64_t changes = 0;
  // The directory part of the path asked about last (up to its last
  // separator) and, for each of its own directory parts that searches are
  // kept under, where that part ends and their ids: the files of one
  // directory asked about one after the other look their parts up once.
  // Asked on the program's thread alone, as the table is changed.
  struct PartsSeen {
    std::string directory;
    uint64_t changes = UINT64_MAX;
    std::vector<std::pair<size_t, const std::vector<uint32_t>*>> parts;
    // A table copied finds its own parts: these point into this one's.
    PartsSeen() = default;
    PartsSeen(const PartsSeen&) {}
    PartsSeen& operator=(const PartsSeen&) {
      changes = UINT64_MAX;
      parts.clear();
      return *this;
    }
  };
  mutable PartsSeen seen;
};

// Sorts `files` and writes the first into `area`; the rest wait for
// ContinueSearch. A name that does not fit the area is passed over. Returns
// kDosOk, or kDosNoMoreFiles when nothing is left to yield. Searches stay,
// ended ones too, for the opens of the names they handed out (as late as
// the read-ahead's last file); the oldest are forgotten when there are too
// many. `directory` and `number` are kept with the search (see HostSearch).
int StartSearch(SearchTable& table, std::string prefix,
                std::vector<FoundFile> files, uint8_t* area, size_t area_size,
                std::shared_ptr<void> directory = nullptr,
                uint32_t number = 0);
// The next match of the search whose id `area` holds.
int ContinueSearch(SearchTable& table, uint8_t* area, size_t area_size);

// Where the name begins in `path` when the path is the directory part of
// a search (the latest first) followed by a name that search handed out,
// so that the name is opened as it is, whatever it holds; nothing when it
// is not such a path.
std::optional<size_t> HandedOutNameStart(const SearchTable& table,
                                         std::string_view path);
// The search (the latest) that handed out the name at the end of `path`,
// as HandedOutNameStart finds it; nullptr when none did.
const HostSearch* HandedOutBy(const SearchTable& table, std::string_view path);

}  // namespace pc
