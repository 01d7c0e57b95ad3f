// The host file system as DOS sees it: the find-first / find-next
// directory search over one directory, and files opened for reading.
#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <string>

#include "platform/machine.h"
#include "platform/search_table.h"
#include "posix/directory_listing.h"

namespace pc {

struct HostFiles {
  // The directories searched, by path; only the one searched last is
  // held open.
  std::unordered_map<std::string, DirectoryListing> listings;
  std::string open_listing;
  SearchTable searches;
};

// Lists the normal files of the mask's directory that match its file part
// (with kAttributeDirectory in `attributes`, its subdirectories too, but
// never a symbolic link to one) and writes the first into `area` (the
// find-first data block with the name at 1Eh). Returns a DOS error number:
// kDosNoMoreFiles when nothing matches, kDosPathNotFound when the directory
// cannot be read.
int HostFindFirst(HostFiles& files, const std::string& mask,
                  uint16_t attributes, uint8_t* area, size_t area_size);
// The next match of the search whose id `area` holds.
int HostFindNext(HostFiles& files, uint8_t* area, size_t area_size);

// Opens the regular file at `path` (as the program built it) for reading:
// `file` is its descriptor.
int HostOpenFile(const HostFiles& files, const std::string& path,
                 HostFile& file);
// Reads up to `size` bytes, fewer only at the end of the file; after a
// device error nothing counts as read (the file position goes back).
int HostReadFile(HostFile file, uint8_t* buffer, size_t size, size_t& got);
void HostCloseFile(HostFile file);
// Creates the file at `path` (as the program built it) for writing, or
// empties the one there.
int HostCreateFile(const HostFiles& files, const std::string& path,
                   HostFile& file);
// Writes all `size` bytes unless the file system refuses some: `written`
// is how many it took.
int HostWriteFile(HostFile file, const uint8_t* data, size_t size,
                  size_t& written);
// The host path of a path the program built (see HandedOutNameStart).
std::string OpenPath(const HostFiles& files, const std::string& path);
// Reads at most `limit` bytes of the file at the host path, from any
// thread; `size` is what the search told, so that a file no larger takes
// one read (a short read is its end). False when it cannot be opened or a
// read fails.
bool HostReadWhole(const std::string& host_path, uint64_t size, size_t limit,
                   FileBytes& bytes);

// The directory part of a mask: everything up to its last '/', '\' or ':'
// with '\' as '/'; "." when there is none.
std::string MaskDirectory(const std::string& mask);

}  // namespace pc
