// The DOS directory search (find first, find next) over the transfer area.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/find_area.h"

// One directory-search result.
struct DirEntry {
  std::string name;  // as the directory search reports it, no directory
  double size = 0;   // bytes
  bool directory = false;  // only when the search asked for directories
  // False when the search was asked for no sizes (kAttributeSizesLater)
  // and told none: `size` is then 0, and the file's size is to be asked of
  // the file itself.
  bool size_told = true;
  // The host's number for the directory searched (kAreaDirectoryOffset):
  // with the name, one file however the directory's path was spelled.
  uint32_t directory_number = 0;
};

// The transfer area: the published 43-byte block, with room for the longest
// host file name after the name offset.
constexpr size_t kTransferAreaSize =
    pc::kAreaNameOffset + pc::kLongestHostName + 2;

DirEntry DecodeEntry(const uint8_t* area);

// The lazy directory search: find first on the first Next(), find next on
// each later one; once ended it stays ended and calls DOS no more. A find
// first that fails for another reason than that nothing matches (the
// directory does not exist, cannot be read, or its path is too long) keeps
// its DOS error in `error`.
struct FindFiles {
  FindFiles(const std::string& mask, uint16_t attributes);
  ~FindFiles();
  FindFiles(const FindFiles&) = delete;
  FindFiles& operator=(const FindFiles&) = delete;

  std::optional<DirEntry> Next();

  std::string mask;  // NUL-terminated by std::string
  uint16_t attributes;
  uint8_t area[kTransferAreaSize];
  uint16_t area_segment = 0;
  bool started = false;
  bool ended = false;
  int error = 0;
};
