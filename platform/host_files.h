// The host file system as DOS sees it: the find-first / find-next
// directory search over one directory, and read-only file handles.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/find_area.h"

namespace pc {

struct HostSearch {
  // The mask's directory part as the program wrote it, separator included:
  // a path that the program builds from it and a name of this search.
  std::string prefix;
  std::vector<FoundFile> files;  // sorted by the bytes of their names
  size_t next = 0;               // files before it have been handed out
};

struct HostFiles {
  // By the id kept in the area; ended searches stay (a few at most) for
  // the opens of the names they handed out.
  std::map<uint32_t, HostSearch> searches;
  uint32_t next_search_id = 1;
  std::map<uint16_t, int> handles;  // DOS handle to file descriptor
};

// Lists the normal files of the mask's directory that match its file part
// and writes the first into `area` (the find-first data block with the name
// at 1Eh). Returns a DOS error number: kDosNoMoreFiles when nothing matches,
// kDosPathNotFound when the directory cannot be read.
int HostFindFirst(HostFiles& files, const std::string& mask, uint8_t* area,
                  size_t area_size);
// The next match of the search whose id `area` holds.
int HostFindNext(HostFiles& files, uint8_t* area, size_t area_size);

// Opens `path` read-only. A path made of a search's directory part and a
// name that search handed out names that file: the name is taken as it is
// on disk, a '\\' in it included. In any other path '\\' is '/'.
int HostOpenForReading(HostFiles& files, const std::string& path,
                       uint16_t& handle);
int HostReadHandle(HostFiles& files, uint16_t handle, uint8_t* buffer,
                   size_t size, size_t& got);
int HostCloseHandle(HostFiles& files, uint16_t handle);
// Closes every handle still open.
void HostCloseAll(HostFiles& files);

// The directory part of a mask: everything up to its last '/', '\' or ':'
// with '\' as '/'; "." when there is none.
std::string MaskDirectory(const std::string& mask);

}  // namespace pc
