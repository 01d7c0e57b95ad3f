// The files' buffers' pool: each block carries a header that tells its
// size and links it into the list of its class while it is kept. Classes
// are four to each doubling, so that a block is at most a quarter larger
// than asked; a request is served from its own class or, to reuse what is
// there, from any of the four above it (at most twice its size).
#include "platform/buffer_pool.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <mutex>
#include <new>

namespace pc {
namespace {

struct alignas(16) Header {
  size_t size;  // the bytes after the header
  Header* next;
};

constexpr int kSmallestBits = std::countr_zero(kBufferPoolSmallest);
constexpr int kClasses = (std::countr_zero(kBufferPoolBytes) - kSmallestBits) * 4;
constexpr int kReach = 4;

// The class of a request of `bytes` (more than kBufferPoolSmallest, at
// most kBufferPoolBytes), and its blocks' size.
int ClassOf(size_t bytes) {
  int b = static_cast<int>(std::bit_width(bytes - 1)) - 1;
  size_t step = size_t{1} << (b - 2);
  int q = static_cast<int>((bytes + step - 1) / step);  // 5 to 8
  return (b - kSmallestBits) * 4 + (q - 5);
}
size_t ClassSize(int c) {
  int b = c / 4 + kSmallestBits;
  return static_cast<size_t>(c % 4 + 5) << (b - 2);
}

struct Pool {
  std::mutex lock;
  size_t limit = 0;
  size_t out = 0;
  size_t kept = 0;
  Header* lists[kClasses] = {};
};

Pool& ThePool() {
  // Never destroyed: buffers of objects that outlive it come back here.
  static Pool* pool = new Pool;
  return *pool;
}

bool Pooled(const Pool& pool, size_t bytes) {
  return pool.limit != 0 && bytes <= std::min(pool.limit, kBufferPoolBytes);
}

// Unlinks every kept block; the caller frees them once the lock is let go.
Header* TakeAllKept(Pool& pool) {
  Header* all = nullptr;
  for (Header*& list : pool.lists) {
    while (list != nullptr) {
      Header* h = list;
      list = h->next;
      h->next = all;
      all = h;
    }
  }
  pool.kept = 0;
  return all;
}

void FreeAll(Header* all) {
  while (all != nullptr) {
    Header* next = all->next;
    std::free(all);
    all = next;
  }
}

Header* FreshBlock(Pool& pool, size_t size) {
  Header* h = static_cast<Header*>(std::malloc(sizeof(Header) + size));
  if (h == nullptr) {
    // What is kept is no reason to fail: it goes back, and the heap is
    // asked again.
    Header* kept;
    {
      std::lock_guard guard(pool.lock);
      kept = TakeAllKept(pool);
    }
    if (kept == nullptr) throw std::bad_alloc();
    FreeAll(kept);
    h = static_cast<Header*>(std::malloc(sizeof(Header) + size));
    if (h == nullptr) throw std::bad_alloc();
  }
  h->size = size;
  h->next = nullptr;
  return h;
}

}  // namespace

size_t BufferRoom(size_t bytes) {
  if (bytes <= kBufferPoolSmallest) return bytes;
  Pool& pool = ThePool();
  std::lock_guard guard(pool.lock);
  return Pooled(pool, bytes) ? ClassSize(ClassOf(bytes)) : bytes;
}

void* TakeBuffer(size_t bytes) {
  if (bytes <= kBufferPoolSmallest) {
    void* block = std::malloc(std::max<size_t>(bytes, 1));
    if (block == nullptr) throw std::bad_alloc();
    return block;
  }
  if (bytes > SIZE_MAX - sizeof(Header)) throw std::bad_alloc();
  Pool& pool = ThePool();
  size_t size = bytes;
  {
    std::lock_guard guard(pool.lock);
    if (Pooled(pool, bytes)) {
      int c = ClassOf(bytes);
      size = ClassSize(c);
      for (int k = c; k < std::min(c + kReach + 1, kClasses); ++k) {
        Header* h = pool.lists[k];
        if (h == nullptr) continue;
        pool.lists[k] = h->next;
        pool.kept -= h->size;
        pool.out += h->size;
        return h + 1;
      }
    }
  }
  Header* h = FreshBlock(pool, size);
  std::lock_guard guard(pool.lock);
  pool.out += size;
  return h + 1;
}

void GiveBuffer(void* block, size_t bytes) noexcept {
  if (block == nullptr) return;
  if (bytes <= kBufferPoolSmallest) {
    std::free(block);
    return;
  }
  Header* h = static_cast<Header*>(block) - 1;
  Pool& pool = ThePool();
  {
    std::lock_guard guard(pool.lock);
    pool.out -= h->size;
    // A block made to the size asked (while nothing was kept) goes to the
    // largest class it holds.
    int c = -1;
    if (Pooled(pool, h->size) && h->size >= ClassSize(0)) {
      c = ClassOf(h->size);
      if (ClassSize(c) > h->size) --c;
    }
    if (c >= 0 && pool.out + pool.kept + h->size <= pool.limit) {
      h->next = pool.lists[c];
      pool.lists[c] = h;
      pool.kept += h->size;
      return;
    }
  }
  std::free(h);
}

void SetBufferPoolLimit(size_t bytes) {
  Pool& pool = ThePool();
  Header* kept;
  {
    std::lock_guard guard(pool.lock);
    pool.limit = bytes;
    kept = TakeAllKept(pool);
  }
  FreeAll(kept);
}

void ReleaseKeptBuffers() {
  Pool& pool = ThePool();
  Header* kept;
  {
    std::lock_guard guard(pool.lock);
    kept = TakeAllKept(pool);
  }
  FreeAll(kept);
}

BufferPoolState BufferPoolNow() {
  Pool& pool = ThePool();
  std::lock_guard guard(pool.lock);
  return BufferPoolState{pool.out, pool.kept};
}

}  // namespace pc
