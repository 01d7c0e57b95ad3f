// The segment table behind far pointers.
#include "services/far_memory.h"

#include <cstring>

namespace pc {
namespace {

// Maps segment numbers to host buffers through a fixed table. Registering claims the first slot
// whose data is null; every lookup goes through Find, then checks against the region's size. The
// table borrows the buffers and never frees them, and a released segment number can be handed out
// again.
struct Region {
  uint8_t* data = nullptr;
  size_t size = 0;
};

constexpr uint16_t kFirstSegment = 0x1000;
constexpr int kRegions = 64;
Region regions[kRegions];

Region* Find(uint16_t segment) {
  // The subtraction is done in int, so segment 0x1003 gives 3 and segment 0, the table-full
  // result, gives -4096 and is rejected.
  int index = segment - kFirstSegment;
  if (index < 0 || index >= kRegions || regions[index].data == nullptr) {
    return nullptr;
  }
  return &regions[index];
}

}  // namespace

uint16_t RegisterFar(void* data, size_t size) {
  for (int i = 0; i < kRegions; ++i) {
    if (regions[i].data == nullptr) {
      regions[i].data = static_cast<uint8_t*>(data);
      regions[i].size = size;
      return static_cast<uint16_t>(kFirstSegment + i);
    }
  }
  return 0;
}

void ReleaseFar(uint16_t segment) {
  if (Region* r = Find(segment)) *r = Region{};
}

uint8_t* ResolveFar(uint16_t segment, uint16_t offset, size_t size) {
  Region* r = Find(segment);
  // Subtracting, once the offset is known to fit, cannot wrap as offset + size could: in a 43-byte
  // region, offset 40 allows at most 3 bytes.
  if (r == nullptr || offset > r->size || size > r->size - offset) {
    return nullptr;
  }
  return r->data + offset;
}

bool ResolveFarString(uint16_t segment, uint16_t offset, const char*& text,
                      size_t& length) {
  Region* r = Find(segment);
  // Unlike ResolveFar, an offset equal to the size fails, since even an empty string needs its NUL
  // inside.
  if (r == nullptr || offset >= r->size) return false;
  const uint8_t* start = r->data + offset;
  const void* nul = std::memchr(start, 0, r->size - offset);
  if (nul == nullptr) return false;
  text = reinterpret_cast<const char*>(start);
  length = static_cast<size_t>(static_cast<const uint8_t*>(nul) - start);
  return true;
}

size_t FarRegionSize(uint16_t segment) {
  Region* r = Find(segment);
  return r == nullptr ? 0 : r->size;
}

void ResetFarTable() {
  for (Region& r : regions) r = Region{};
}

}  // namespace pc
