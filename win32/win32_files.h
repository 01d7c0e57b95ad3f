// The Windows file system as DOS sees it: the find-first / find-next
// directory search over one directory, and read-only file handles. Names
// travel as UTF-8 and reach Windows as UTF-16.
//
// The file calls (Win32OpenFile, Win32ReadFile, Win32CloseFile) keep no
// state of their own and may be called from any thread; the searches
// belong to the program's thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/read_whole.h"
#include "platform/search_table.h"

namespace pc {

// Opens a regular file for reading. Returns a DOS error number; `file` is
// the Win32 handle on success.
int Win32OpenFile(const std::string& path, void*& file);
// Reads up to `size` bytes, fewer only at the end of the file. On a device
// error the file position is set back, so that a retry reads the same bytes.
int Win32ReadFile(void* file, uint8_t* buffer, size_t size, size_t& got);
void Win32CloseFile(void* file);
// Creates the file at `path` for writing, or empties the one there.
int Win32CreateFile(const std::string& path, void*& file);
// Writes all `size` bytes unless the disk refuses some: `written` is how
// many it took.
int Win32WriteFile(void* file, const uint8_t* data, size_t size,
                   size_t& written);
// Reads at most `limit` bytes of the file at `path`, from any thread;
// `size` is what the search told, so that a file no larger takes one read.
// False when it cannot be opened or a read fails.
bool Win32ReadWhole(const std::string& path, uint64_t size, size_t limit,
                    FileBytes& bytes);

// The DOS error number of a Win32 error code: device errors become
// kDosIoError, for the critical-error handler.
int DosErrorOf(unsigned long win32_error);

struct Win32Files {
  SearchTable searches;
};

// Lists the normal files of the mask's directory that match its file part
// and writes the first into `area`. The directory part is everything up to
// the last '\', '/' or the ':' of a drive; the file part is matched by the
// program's own wildcard, not by Windows, whose short names would let
// "*.pas" match "x.pascal". Returns a DOS error number: kDosNoMoreFiles when
// nothing matches, kDosPathNotFound when the directory cannot be read.
int Win32FindFirst(Win32Files& files, const std::string& mask,
                   uint16_t attributes, uint8_t* area, size_t area_size);
int Win32FindNext(Win32Files& files, uint8_t* area, size_t area_size);

}  // namespace pc
