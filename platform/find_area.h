// The find-first data block that find first and find next write into the
// registered transfer area, in its published layout: 21 bytes of search
// state kept by the directory search, then the found file's attribute, time,
// date, size and NUL-terminated name.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace pc {

constexpr size_t kAreaReservedBytes = 0x15;
// Among the reserved bytes, where DOS keeps the first cluster of the
// directory searched, this layer keeps its host's number for the directory
// searched (32 bits, never 0): the same for every spelling of the
// directory's path during a run, so that one file reached twice is told
// from two files.
constexpr size_t kAreaDirectoryOffset = 0x08;
constexpr size_t kAreaAttributeOffset = 0x15;
constexpr size_t kAreaTimeOffset = 0x16;
constexpr size_t kAreaDateOffset = 0x18;
constexpr size_t kAreaSizeOffset = 0x1A;
constexpr size_t kAreaNameOffset = 0x1E;
// The published block: the name field holds a DOS name of 12 characters.
constexpr size_t kAreaBlockSize = 43;

// The attribute bits that a search is asked for and that a found entry
// carries: a normal file has the archive bit, a directory the directory bit.
constexpr uint16_t kAttributeDirectory = 0x10;
// This layer's own, beside DOS's attributes (in CH, which DOS leaves
// unused): with kAttributeDirectory, the caller wants only directories, so
// the host need not ask about names it knows to be files. A host may still
// hand files out; the caller tells them by their attribute.
constexpr uint16_t kAttributeOnlyDirectories = 0x0100;
constexpr uint8_t kAttributeArchive = 0x20;
// Also this layer's own: the caller takes each file's size later, from the
// file itself (the read-ahead's workers read it on the descriptor they
// read from), so that a host need not ask about a name its listing already
// calls a regular file. A file so found carries kAttributeSizeUntold, and
// its size field is 0.
constexpr uint16_t kAttributeSizesLater = 0x0200;
constexpr uint8_t kAttributeSizeUntold = 0x40;
// Also this layer's own: the caller searched the same directory a moment
// ago, with nothing read or written in between (the masks of one
// directory of a walk, one after the other), so a host that kept that
// search's listing may serve this one from it without asking whether the
// directory changed.
constexpr uint16_t kAttributeListedJustNow = 0x0400;

// The longest file name a host gives, in bytes: 255 bytes on Linux, 255
// UTF-16 units of a Windows name as UTF-8, three bytes each at most.
constexpr size_t kLongestHostName = 255 * 3;

// One file or directory that a search found.
struct FoundFile {
  std::string name;  // as on disk
  uint64_t size = 0;
  uint16_t time = 0, date = 0;  // DOS packed time and date of last write
  bool directory = false;
  bool size_told = true;  // false: nobody asked (kAttributeSizesLater)
};

// Writes the entry's attribute, time, date, size and name into the area,
// leaving the reserved bytes alone. A size of 4 GiB or more
// is stored as FFFFFFFFh. False, with nothing written, when the name does
// not fit into `area_size` bytes.
bool WriteFoundFile(uint8_t* area, size_t area_size, const FoundFile& file);

}  // namespace pc
