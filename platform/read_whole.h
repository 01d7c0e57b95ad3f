// Reading a file whole, with whatever read the host has: the size the
// directory search told says how much room the first read gets, and a read
// that gives fewer bytes than it had room for is taken as the end of the
// file, so that a file no larger than told costs one read. The bytes go
// into a buffer that makes its room without filling it first: they are
// read over it at once, and filling it would cost a pass over every file.
// Its blocks, and those of every buffer made with the same allocator, come
// from the buffers' pool (buffer_pool.h), whichever thread makes or frees
// them.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "platform/buffer_pool.h"

namespace pc {

// An allocator whose elements made without a value are left as they are,
// and whose blocks come from the buffers' pool.
template <typename T>
struct UnfilledAllocator : std::allocator<T> {
  static_assert(alignof(T) <= alignof(std::max_align_t));
  template <typename U>
  struct rebind {
    using other = UnfilledAllocator<U>;
  };
  UnfilledAllocator() = default;
  template <typename U>
  UnfilledAllocator(const UnfilledAllocator<U>&) noexcept {}
  T* allocate(size_t n) {
    if (n > SIZE_MAX / sizeof(T)) throw std::bad_alloc();
    return static_cast<T*>(TakeBuffer(n * sizeof(T)));
  }
  void deallocate(T* at, size_t n) noexcept { GiveBuffer(at, n * sizeof(T)); }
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
// A buffer that must grow takes the whole of its pool's block, so that the
// next file, read into it, grows it less often; what it held before is not
// copied into the new block.
template <typename Read>
bool ReadWhole(uint64_t size, size_t limit, FileBytes& bytes, Read read) {
  // One byte more than the search told: a file that grew since reads on.
  size_t first = static_cast<size_t>(std::min<uint64_t>(limit, size + 1));
  if (bytes.capacity() < first) {
    bytes.clear();
    bytes.reserve(BufferRoom(first));
  }
  bytes.resize(first);
  size_t got = 0;
  bool ok = true;
  for (;;) {
    if (got == bytes.size()) {
      if (bytes.size() >= limit) break;
      size_t more = std::min(limit, 2 * bytes.size() + 4096);
      if (bytes.capacity() < more) bytes.reserve(BufferRoom(more));
      bytes.resize(more);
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
