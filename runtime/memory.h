// The run's one memory block. The working area grows from the bottom and is
// released file by file (by marks); the long-lived area grows down from the
// top and keeps what it holds to the end of the run. An allocation that
// would make the two meet raises kErrorWorkMemory (the working area asked)
// or kErrorLastingMemory (the long-lived one).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

void InitMemory(uint8_t* block, size_t size);

void* WorkAllocate(size_t size, size_t align = alignof(std::max_align_t));
size_t WorkMark();
void WorkRelease(size_t mark);
size_t WorkFree();  // bytes between the two areas

void* LastingAllocate(size_t size,
                      size_t align = alignof(std::max_align_t));

// NUL-terminated copies; the view excludes the NUL.
std::string_view WorkCopy(std::string_view text);
std::string_view LastingCopy(std::string_view text);

// Releases the working area to its mark when the scope ends.
struct WorkScope {
  WorkScope() : mark(WorkMark()) {}
  ~WorkScope() { WorkRelease(mark); }
  WorkScope(const WorkScope&) = delete;
  WorkScope& operator=(const WorkScope&) = delete;
  size_t mark;
};
