// Far pointers. Program memory handed to an interrupt service (DS:DX and the
// like) is named by a 16-bit segment value that this table resolves; there is
// no address arithmetic on host pointers. A region is registered for as long
// as a service may use it.
#pragma once

#include <cstddef>
#include <cstdint>

namespace pc {

// Registers `size` bytes at `data`; returns its segment (offset 0 is its
// first byte). Returns 0 when the table is full.
uint16_t RegisterFar(void* data, size_t size);
void ReleaseFar(uint16_t segment);
// The bytes at segment:offset, when `size` of them lie inside the region;
// nullptr otherwise.
uint8_t* ResolveFar(uint16_t segment, uint16_t offset, size_t size);
// The longest NUL-terminated string at segment:offset inside its region,
// without the NUL; false when there is no NUL inside the region.
bool ResolveFarString(uint16_t segment, uint16_t offset, const char*& text,
                      size_t& length);
// Size of the region of `segment`, 0 for none.
size_t FarRegionSize(uint16_t segment);
// Forgets every region (a new run on the same process, as in tests).
void ResetFarTable();

}  // namespace pc
