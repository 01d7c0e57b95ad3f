// Writing a found file into the find-first data block.
#include "platform/find_area.h"

#include <cstring>

namespace pc {
namespace {

// Stores a found file's attribute, time, date, size and name at their fixed offsets in the
// caller's block, low byte first whatever the host's byte order.
void Put16(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}

void Put32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

}  // namespace

bool WriteFoundFile(uint8_t* area, size_t area_size, const FoundFile& file) {
  // Tested before the first store, so a refusal leaves the area untouched. The 1 is for the NUL: a
  // 12-character name needs 30 + 12 + 1 = 43 bytes.
  if (kAreaNameOffset + file.name.size() + 1 > area_size) return false;
  area[kAreaAttributeOffset] = static_cast<uint8_t>(
      (file.directory ? kAttributeDirectory : kAttributeArchive) |
      (file.size_told ? 0 : kAttributeSizeUntold));
  Put16(area + kAreaTimeOffset, file.time);
  Put16(area + kAreaDateOffset, file.date);
  Put32(area + kAreaSizeOffset, file.size >= 0xFFFFFFFFull
                                    ? 0xFFFFFFFFu
                                    : static_cast<uint32_t>(file.size));
  std::memcpy(area + kAreaNameOffset, file.name.data(), file.name.size());
  area[kAreaNameOffset + file.name.size()] = 0;
  return true;
}

}  // namespace pc
