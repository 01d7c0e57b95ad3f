// The Windows file system as DOS sees it: the find-first / find-next
// directory search over one directory, and read-only file handles. Names
// travel as UTF-8 and reach Windows as UTF-16.
//
// The file calls (Win32OpenFile, Win32ReadFile, Win32CloseFile) keep no
// state of their own and may be called from any thread; the searches, and
// the opens of the names they handed out, belong to the program's thread
// (the whole-file reads made there run on any).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "platform/machine.h"
#include "platform/read_whole.h"
#include "platform/search_table.h"
#include "win32/win32_directories.h"

namespace pc {

// Opens the regular file at `path` for reading, whatever the length of the
// path. Returns a DOS error number; `file` is the Win32 handle on success.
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

// The DOS error number of a Win32 error code: device errors become
// kDosIoError, for the critical-error handler.
int DosErrorOf(unsigned long win32_error);

struct Win32Files {
  // The directories the searches list, by handle (the searches hold
  // theirs, so they come after it).
  Win32Walk walk;
  SearchTable searches;
};

// Opens the regular file at `path` (as the program built it) for reading:
// a name that a search handed out in the directory that search listed,
// any other path by itself.
int Win32OpenFound(const Win32Files& files, const std::string& path,
                   void*& file);
// The read of the file at `path` (as the program built it) whole, at most
// `limit` bytes, for a worker of the read-ahead: made on the program's
// thread, run on any (see Machine::WholeFileRead); `size` is what the
// search told, so that a file no larger takes one read. It fails when the
// file cannot be opened, is no regular file now, or a read fails.
std::function<bool(FileBytes&)> Win32WholeFileRead(const Win32Files& files,
                                      const std::string& path, uint64_t size,
                                      size_t limit);

// The file at `path` (as the program built it) read whole, at most `limit`
// bytes, on any thread (see Machine::ReadFileNow), opened by its path as
// the program opens a path no search handed out: `none` when that open
// fails as it would for the program without a device error, or the file
// is no disk file; `unsure` when it meets a device error or too many open
// files, or a read fails.
FileNow Win32ReadFileNow(const std::string& path, size_t limit,
                         FileBytes& bytes);

// Lists the normal files of the mask's directory that match its file part
// and writes the first into `area` (the directory's number at
// kAreaDirectoryOffset). The directory part is everything up to the last
// '\', '/' or the ':' of a drive; the file part is matched by the
// program's own wildcard, not by Windows, whose short names would let
// "*.pas" match "x.pascal". A directory part that is a subdirectory a
// search of the one before it handed out is opened from that one, never
// through a reparse point: nothing matches in one that became a junction,
// a link or a file since. Returns a DOS error number: kDosNoMoreFiles when
// nothing matches, else why the directory cannot be read
// (kDosPathNotFound when it does not exist, kDosAccessDenied,
// kDosTooManyOpenFiles, kDosIoError).
int Win32FindFirst(Win32Files& files, const std::string& mask,
                   uint16_t attributes, uint8_t* area, size_t area_size);
int Win32FindNext(Win32Files& files, uint8_t* area, size_t area_size);

}  // namespace pc
