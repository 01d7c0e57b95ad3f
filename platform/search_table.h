// The directory searches that find first starts and find next continues,
// on any host: each search keeps its matches, sorted by the bytes of their
// names, and hands them out one per call; the transfer area's reserved
// bytes name the search, as DOS keeps its search state there.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

#include "platform/find_area.h"

namespace pc {

struct HostSearch {
  std::vector<FoundFile> files;  // sorted by the bytes of their names
  size_t next = 0;
};

struct SearchTable {
  std::map<uint32_t, HostSearch> searches;  // by the id kept in the area
  uint32_t next_id = 1;
};

// Sorts `files` and writes the first into `area`; the rest wait for
// ContinueSearch. A name that does not fit the area is passed over. Returns
// kDosOk, or kDosNoMoreFiles when nothing is left to yield. The oldest
// searches are forgotten when too many were abandoned.
int StartSearch(SearchTable& table, std::vector<FoundFile> files,
                uint8_t* area, size_t area_size);
// The next match of the search whose id `area` holds.
int ContinueSearch(SearchTable& table, uint8_t* area, size_t area_size);

}  // namespace pc
