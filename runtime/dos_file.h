// Reading a file through the DOS handle calls: open read-only, read, close.
// Each gives 0 or the DOS error number of its failure.
#pragma once

#include <cstdint>
#include <string_view>

int DosOpenForReading(std::string_view path, uint16_t& handle);
// Reads up to `count` bytes into `buffer`; `got` is 0 at the end of the
// file.
int DosRead(uint16_t handle, void* buffer, uint16_t count, uint16_t& got);
void DosClose(uint16_t handle);
