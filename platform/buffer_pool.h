// The memory of the files' buffers (their bytes, and what the preparation
// makes of them): blocks of a size class each, taken by whichever thread
// needs one and given back by whichever is done with it, and kept for the
// next file while all that the pool has handed out and keeps stays within
// its limit. A file's buffers then come, file after file, from pages that
// are already there: the heap's arenas are not grown and trimmed for them,
// nor large blocks mapped and unmapped, each of which takes the process's
// address-space lock and leaves fresh pages to fault in.
//
// A block too small to gain from it, or larger than the limit, comes from
// the heap as it is asked for; so does every block while the limit is 0
// (the default: nothing is kept). Short of memory for a fresh block, the
// pool gives every block it keeps back to the heap and asks once more.
#pragma once

#include <cstddef>

namespace pc {

// What the pool keeps, with what it has handed out, at most.
constexpr size_t kBufferPoolBytes = size_t{64} << 20;
// Blocks of at most this many bytes come from the heap as they are asked.
constexpr size_t kBufferPoolSmallest = size_t{64} << 10;

// At least `bytes` bytes (aligned as the heap aligns), or std::bad_alloc.
void* TakeBuffer(size_t bytes);
// Gives back a block that TakeBuffer(`bytes`) gave.
void GiveBuffer(void* block, size_t bytes) noexcept;
// How many bytes a block taken for `bytes` holds: a buffer that will grow
// may as well reserve all of them.
size_t BufferRoom(size_t bytes);

// Sets what the pool keeps at most (with what it has handed out); 0 keeps
// nothing, and gives back what is kept now. A limit of the address space
// wants 0: memory kept for a buffer is room that no other allocation has.
void SetBufferPoolLimit(size_t bytes);

// Gives every block kept now back to the heap, the limit unchanged: when
// the files are done with, and the memory is the report's.
void ReleaseKeptBuffers();

// What the pool has handed out and keeps now, in bytes of its blocks.
struct BufferPoolState {
  size_t out = 0;
  size_t kept = 0;
};
BufferPoolState BufferPoolNow();

}  // namespace pc
