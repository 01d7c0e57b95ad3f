// The DOS file services the program uses: reading a file through the
// handle calls (open read-only, read, close) and writing to the standard
// handles. Each gives 0 or the DOS error number of its failure.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/read_whole.h"

int DosOpenForReading(std::string_view path, uint16_t& handle);
// Reads up to `count` bytes into `buffer`; `got` is 0 at the end of the
// file.
int DosRead(uint16_t handle, void* buffer, uint16_t count, uint16_t& got);
void DosClose(uint16_t handle);

// What reading a file whole through DOS met: the error of its open (it
// could not be opened), else that of the read that failed (what came
// before it is kept); both 0 when it was read to its end or to the limit.
struct DosWholeRead {
  int open_error = 0;
  int read_error = 0;
};
// Reads at most `limit` bytes of the file at `path` into `bytes` through
// the handle calls, each read asking for all the room left, at most a DOS
// read's 65,535 bytes. `size` is what the directory search told: room for
// one byte more is taken at once, so that a file no larger ends the first
// read that asks for it whole.
DosWholeRead DosReadWhole(std::string_view path, uint64_t size, size_t limit,
                          pc::FileBytes& bytes);

// Creates the file at `path` for writing (one there is emptied): DOS 3Ch.
int DosCreate(std::string_view path, uint16_t& handle);

// Writes `count` bytes to DOS handle `handle` (1 standard output, 2
// standard error, or a file DosCreate gave); `written` is how many were
// taken.
int DosWrite(uint16_t handle, const uint8_t* data, uint16_t count,
             uint16_t& written);

// Writes `text` as the whole of a new file at `path` (one there is
// replaced), through DosCreate, DosWrite and DosClose: 0 or the DOS error
// number of the failure (a full disk is kDosWriteFault).
int DosWriteWhole(std::string_view path, std::string_view text);

// Whether `handle` leads to the console's output, by its device
// information (DOS 44h/00h).
bool DosHandleIsConsole(uint16_t handle);
// Sets or clears the raw bit of the character device behind `handle` (DOS
// 44h/01h); nothing for a file.
void DosSetRawMode(uint16_t handle, bool raw);

// The reason for a DOS error number, in the words of the host's messages
// ("Permission denied").
std::string_view DosErrorText(int error);
