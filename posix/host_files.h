// The host file system as DOS sees it: the find-first / find-next
// directory search over one directory, and files opened for reading.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "platform/machine.h"
#include "platform/search_table.h"
#include "posix/directory_listing.h"
#include "posix/directory_walk.h"

namespace pc {

struct HostFiles {
  // The directories the searches list, by descriptor (the searches hold
  // theirs, so they come after it).
  DirectoryWalk walk;
  // The pin of the directory whose files were handed to workers last,
  // which the next of its files shares (one pin a directory, not one a
  // file); it goes when a file of another directory is handed over.
  std::shared_ptr<DirectoryPin> pinned;
  // The listings of the directories searched, by their identity.
  std::map<std::pair<dev_t, ino_t>, DirectoryListing> listings;
  SearchTable searches;
};

// Lists the normal files of the mask's directory that match its file part
// (with kAttributeDirectory in `attributes`, its subdirectories too, but
// never a symbolic link to one) and writes the first into `area` (the
// find-first data block with the name at 1Eh, the directory's number at
// kAreaDirectoryOffset). A directory part that is a subdirectory that a
// search of the directory before it handed out is opened from that one,
// never through a link: nothing matches in one that became a link or a
// file since. Returns a DOS error number: kDosNoMoreFiles when nothing
// matches, else why the directory cannot be read (kDosPathNotFound when it
// does not exist, kDosAccessDenied, kDosTooManyOpenFiles, kDosNameTooLong,
// kDosIoError).
int HostFindFirst(HostFiles& files, const std::string& mask,
                  uint16_t attributes, uint8_t* area, size_t area_size);
// The next match of the search whose id `area` holds.
int HostFindNext(HostFiles& files, uint8_t* area, size_t area_size);

// Opens the regular file at `path` (as the program built it) for reading:
// `file` is its descriptor. A name that a search handed out is opened in
// the directory that search listed, whatever the length of the path.
int HostOpenFile(HostFiles& files, const std::string& path, HostFile& file);
// Reads up to `size` bytes, fewer only at the end of the file; after a
// device error nothing counts as read (the file position goes back).
int HostReadFile(HostFile file, uint8_t* buffer, size_t size, size_t& got);
void HostCloseFile(HostFile file);
// Creates the file at `path` (a DOS path, as the program built it) for
// writing, or empties the one there.
int HostCreateFile(const std::string& path, HostFile& file);
// Writes all `size` bytes unless the file system refuses some: `written`
// is how many it took.
int HostWriteFile(HostFile file, const uint8_t* data, size_t size,
                  size_t& written);
// The read of the file at `path` (as the program built it) whole, for a
// worker of the read-ahead: made on the program's thread, run on any (see
// Machine::WholeFileRead). It reads in the directory that the search
// listed, which it holds meanwhile, and counts its descriptors against the
// read-ahead's share; it fails when the share is taken (the file is then
// read in its turn).
Machine::WholeRead HostWholeFileRead(HostFiles& files, const std::string& path,
                                     size_t limit, AdmitRead admit);
// The parts of one such read, where the caller keeps them: a store reused
// from file to file leaves the read that runs them nothing to allocate.
struct HostReadParts {
  DirectoryWalk* walk = nullptr;
  // The file's name in the directory held (`pin`; no pin: none could be
  // had, and nothing is read), or, `by_path`, its host path.
  bool by_path = false;
  std::shared_ptr<DirectoryPin> pin;
  std::string name;
  size_t limit = 0;
  AdmitRead admit;
};
// Fills `parts` for the read of the file at `path` (as HostWholeFileRead),
// over what they held, in the room their name has.
void MakeHostRead(HostFiles& files, const std::string& path, size_t limit,
                  AdmitRead admit, HostReadParts& parts);
// Runs the read made so; the directory's hold is let go once it is over.
WholeReadResult RunHostRead(HostReadParts& parts, FileBytes& bytes);
// Opens the regular file `name` in the directory open at `directory`
// (AT_FDCWD: `name` is a host path), from any thread, with a descriptor of
// the read-ahead's share, and tells its size on that descriptor; when
// `admit` takes that size, reads at most `limit` bytes of it and no more
// than one past the size (a short read is its end). Neither sized nor read
// when no descriptor is left, or the file cannot be opened or is no
// regular file now; sized and not read when a read fails.
WholeReadResult HostReadWhole(DirectoryWalk& walk, int directory,
                              const std::string& name, size_t limit,
                              const AdmitRead& admit, FileBytes& bytes);
// The file at `path` (as the program built it) read whole from any thread,
// opened by its path as the program opens a path no search handed out,
// with a descriptor of the read-ahead's share (see Machine::ReadFileNow):
// `none` when the open fails as it would for the program without a device
// error, or the file is no regular one; `unsure` when no descriptor is
// left, the open meets a device error or a shortage of descriptors or
// memory, or a read fails.
FileNow HostReadFileNow(DirectoryWalk& walk, const std::string& path,
                        size_t limit, FileBytes& bytes);
// The size of the file at `path` that a search handed out without it
// (kAttributeSizesLater), asked in the directory the search listed as the
// search asks about a name its listing calls a regular file (a path no
// search handed out, or whose search is forgotten, is asked on the file
// as the program opens it).
bool HostFileSizeNow(HostFiles& files, const std::string& path,
                     uint64_t& size);

}  // namespace pc
