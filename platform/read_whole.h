// Reading a file whole into a string, with whatever read the host has:
// the size the directory search told says how much room the first read
// gets, and a read that gives fewer bytes than it had room for is taken as
// the end of the file, so that a file no larger than told costs one read.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

namespace pc {

// `read(at, room, got)` reads at most `room` bytes to `at`, setting `got`;
// false when the read failed. Reads at most `limit` bytes into `bytes`;
// false when a read failed (`bytes` then holds what came before).
template <typename Read>
bool ReadWhole(uint64_t size, size_t limit, std::string& bytes, Read read) {
  // One byte more than the search told: a file that grew since reads on.
  bytes.resize(static_cast<size_t>(std::min<uint64_t>(limit, size + 1)));
  size_t got = 0;
  bool ok = true;
  for (;;) {
    if (got == bytes.size()) {
      if (bytes.size() >= limit) break;
      bytes.resize(std::min(limit, 2 * bytes.size() + 4096));
    }
    size_t n = 0;
    if (!read(bytes.data() + got, bytes.size() - got, n)) {
      ok = false;
      break;
    }
    got += n;
    if (got < bytes.size()) break;  // a short read is the end of the file
  }
  bytes.resize(got);
  return ok;
}

}  // namespace pc
