// The DOS directory search.
#include "dos/find_files.h"

#include <cstring>

#include "dos/interrupt.h"
#include "platform/machine.h"
#include "services/far_memory.h"

DirEntry DecodeEntry(const uint8_t* area) {
  // The size words are unsigned: a low word of 8000h or more counts as
  // itself.
  const uint8_t* size = area + pc::kAreaSizeOffset;
  uint16_t low = static_cast<uint16_t>(size[0] | (size[1] << 8));
  uint16_t high = static_cast<uint16_t>(size[2] | (size[3] << 8));
  DirEntry entry;
  const char* name = reinterpret_cast<const char*>(area + pc::kAreaNameOffset);
  size_t room = kTransferAreaSize - pc::kAreaNameOffset;
  const void* nul = std::memchr(name, 0, room);
  entry.name.assign(name, nul ? static_cast<const char*>(nul) - name : room);
  entry.size = static_cast<double>(low) + 65536.0 * static_cast<double>(high);
  entry.directory =
      (area[pc::kAreaAttributeOffset] & pc::kAttributeDirectory) != 0;
  entry.size_told =
      (area[pc::kAreaAttributeOffset] & pc::kAttributeSizeUntold) == 0;
  const uint8_t* number = area + pc::kAreaDirectoryOffset;
  entry.directory_number = static_cast<uint32_t>(
      number[0] | (number[1] << 8) | (number[2] << 16) |
      (uint32_t{number[3]} << 24));
  return entry;
}

FindFiles::FindFiles(const std::string& search_mask, uint16_t attribute_mask)
    : mask(search_mask), attributes(attribute_mask) {
  std::memset(area, ' ', sizeof area);
}

FindFiles::~FindFiles() {
  if (area_segment != 0) pc::ReleaseFar(area_segment);
}

std::optional<DirEntry> FindFiles::Next() {
  if (ended) return std::nullopt;
  reg r;
  bool first = !started;
  if (first) {
    started = true;
    area_segment = pc::RegisterFar(area, sizeof area);
    reg set;
    set.ax = 0x1A00;
    set.ds = area_segment;
    CallInterrupt(0x21, set, set);
    // The mask as a NUL-terminated string for DS:DX.
    uint16_t mask_segment = pc::RegisterFar(mask.data(), mask.size() + 1);
    r.ax = 0x4E00;
    r.cx = attributes;
    r.ds = mask_segment;
    try {
      CallInterrupt(0x21, r, r);
    } catch (...) {
      // A search that ran short of memory gives the mask's segment back.
      pc::ReleaseFar(mask_segment);
      throw;
    }
    pc::ReleaseFar(mask_segment);
  } else {
    r.ax = 0x4F00;
    CallInterrupt(0x21, r, r);
  }
  if (r.ax != 0) {
    // No match is the end of the search, not a failure.
    if (first && r.ax != pc::kDosNoMoreFiles && r.ax != pc::kDosFileNotFound) {
      error = r.ax;
    }
    ended = true;
    pc::ReleaseFar(area_segment);
    area_segment = 0;
    return std::nullopt;
  }
  return DecodeEntry(area);
}
