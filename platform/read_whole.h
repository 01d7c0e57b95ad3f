// Reading a file whole, with whatever read the host has: the size the
// directory search told says how much room the first read gets, and a read
// that gives fewer bytes than it had room for is taken as the end of the
// file, so that a file no larger than told costs one read. The bytes go
// into a buffer that makes its room without filling it first: they are
// read over it at once, and filling it would cost a pass over every file.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <new>
#include <utility>
#include <vector>

namespace pc {

// An allocator whose elements made without a value are left as they are.
template <typename T>
struct UnfilledAllocator : std::allocator<T> {
  template <typename U>
  struct rebind {
    using other = UnfilledAllocator<U>;
  };
  UnfilledAllocator() = default;
  template <typename U>
  UnfilledAllocator(const UnfilledAllocator<U>&) noexcept {}
  template <typename U>
  void construct(U* at) noexcept {
    ::new (static_cast<void*>(at)) U;
  }
  template <typename U, typename... Args>
  void construct(U* at, Args&&... args) {
    ::new (static_cast<void*>(at)) U(std::forward<Args>(args)...);
  }
};

// A file's bytes as read.
using FileBytes = std::vector<char, UnfilledAllocator<char>>;

// What a whole-file read for the read-ahead found: its file's size as the
// descriptor read from tells it (`sized`: the file could be opened as a
// regular one; a host that reads by name alone gives the size the search
// told), and whether the file was read whole.
struct WholeReadResult {
  bool read = false;
  bool sized = false;
  uint64_t size = 0;
};
// Asked on the worker with the file's size, before anything of it is read:
// whether to read it (false: the file is left for its turn).
using AdmitRead = std::function<bool(uint64_t size)>;

// `read(at, room, got)` reads at most `room` bytes to `at`, setting `got`;
// false when the read failed. Reads at most `limit` bytes into `bytes`;
// false when a read failed (`bytes` then holds what came before).
template <typename Read>
bool ReadWhole(uint64_t size, size_t limit, FileBytes& bytes, Read read) {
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
