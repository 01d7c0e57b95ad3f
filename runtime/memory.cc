// The run's memory block: a working area growing up from the bottom and a
// long-lived area growing down from the top.
#include "runtime/memory.h"

#include <cstring>

#include "runtime/errors.h"

namespace {

uint8_t* block = nullptr;
size_t work_top = 0;     // first free byte above the working area
size_t lasting_low = 0;  // lowest byte of the long-lived area

size_t AlignUp(size_t value, size_t align) {
  return (value + align - 1) / align * align;
}

}  // namespace

void InitMemory(uint8_t* memory, size_t size) {
  block = memory;
  work_top = 0;
  lasting_low = size;
}

void* WorkAllocate(size_t size, size_t align) {
  size_t start = AlignUp(work_top, align);
  if (start > lasting_low || size > lasting_low - start) {
    RaiseError(kErrorWorkMemory);
  }
  work_top = start + size;
  return block + start;
}

size_t WorkMark() { return work_top; }

void WorkRelease(size_t mark) {
  if (mark < work_top) work_top = mark;
}

size_t WorkFree() { return lasting_low - work_top; }

void* LastingAllocate(size_t size, size_t align) {
  if (size > lasting_low - work_top) RaiseError(kErrorLastingMemory);
  size_t start = (lasting_low - size) / align * align;
  if (start < work_top) RaiseError(kErrorLastingMemory);
  lasting_low = start;
  return block + start;
}

std::string_view WorkCopy(std::string_view text) {
  char* copy = static_cast<char*>(WorkAllocate(text.size() + 1, 1));
  if (!text.empty()) std::memcpy(copy, text.data(), text.size());
  copy[text.size()] = '\0';
  return {copy, text.size()};
}

std::string_view LastingCopy(std::string_view text) {
  char* copy = static_cast<char*>(LastingAllocate(text.size() + 1, 1));
  if (!text.empty()) std::memcpy(copy, text.data(), text.size());
  copy[text.size()] = '\0';
  return {copy, text.size()};
}
