// The directories that the searches list, held by their descriptors. A
// subdirectory that a search handed out is opened relative to its parent's
// descriptor, never following a link (a directory swapped for a link after
// its listing leads nowhere else), and the files a search handed out are
// opened relative to their directory's: so the depth of a tree, and the
// length of its paths, do not matter.
//
// The walk keeps the directory searched last and those above it, each
// opened from the one above, up to one opened by its path (a mask's
// directory); a directory keeps its descriptor open while the walk may come
// back to it, as far as the descriptors allow, and is opened again from
// the nearest open one above it when needed, each step checked to be the
// directory listed. The read-ahead's works hold the descriptors of their
// files' directories (pins) and the descriptors of their files, within a
// share of the process's descriptors of their own, so that the program's
// own opens always have theirs.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/walk_levels.h"

namespace pc {

struct DirectoryWalk;

struct HostDirectory {
  ~HostDirectory();  // closes the descriptor, when nothing holds it any more

  // The directory it was opened from, as a subdirectory that a search of
  // that one handed out; none for one opened by its path.
  std::shared_ptr<HostDirectory> parent;
  std::string name;  // its name there, or the host path it was opened by
  dev_t device = 0;
  ino_t inode = 0;
  uint32_t number = 0;  // the walk's number for (device, inode)
  // On the program's thread: true from the open that made it until its
  // first listing, while the descriptor still stands at the start of the
  // directory and `opened` is what it was then: that listing reads the
  // descriptor itself and asks nothing more.
  bool fresh = false;
  struct stat opened{};
  // Under the walk's lock (a work's pin ends on its worker): the
  // descriptor, or -1; the works that hold it, the program's own uses of
  // it, and whether the walk keeps it open.
  int fd = -1;
  int works = 0;
  int uses = 0;
  bool kept = false;
};

struct DirectoryWalk {
  DirectoryWalk();
  ~DirectoryWalk();
  DirectoryWalk(const DirectoryWalk&) = delete;
  DirectoryWalk& operator=(const DirectoryWalk&) = delete;

  // The directory searched last and those above it, the top first, and
  // their directory parts with the subdirectories their searches handed
  // out, the only names that the walk opens from them.
  std::vector<std::shared_ptr<HostDirectory>> levels;
  WalkLevels parts;
  // How many levels above the last may keep their descriptors open.
  size_t kept_levels = 8;
  // The descriptors left to the read-ahead: a directory that works hold
  // counts once, a file a worker reads once.
  std::atomic<long> ahead_descriptors{64};
  std::mutex lock;
  std::map<std::pair<dev_t, ino_t>, uint32_t> numbers;
};

// The errno-like result of EnterDirectory for a subdirectory that is no
// directory now (it became a link, or a file): it is left out, as a link
// to a directory always is.
constexpr int kNoLongerDirectory = -1;

// Makes the directory of `prefix` (a mask's directory part, as the program
// wrote it) the walk's last, opened, and gives it in `directory`: a
// subdirectory that a search of a level handed out, opened from that
// level, or else the directory at the path. Gives 0, kNoLongerDirectory,
// or the errno of the failure.
int EnterDirectory(DirectoryWalk& walk, std::string_view prefix,
                   std::shared_ptr<HostDirectory>& directory);

// The program's own use of a directory's descriptor, on its thread: opened
// again, from the nearest open directory above it, when it was closed;
// closed again afterwards unless something else holds it.
class DirectoryUse {
 public:
  DirectoryUse(DirectoryWalk& walk, std::shared_ptr<HostDirectory> directory);
  ~DirectoryUse();
  DirectoryUse(const DirectoryUse&) = delete;
  DirectoryUse& operator=(const DirectoryUse&) = delete;
  // 0 with fd() open, or the errno of why it could not be opened (gone,
  // or not the directory listed there any more: ENOENT).
  int error() const { return error_; }
  int fd() const { return directory_->fd; }

 private:
  DirectoryWalk& walk_;
  std::shared_ptr<HostDirectory> directory_;
  int error_ = 0;
};

// A work's hold on the descriptor of its file's directory, from the
// program's thread, where it is made, to the end of the work on its worker.
struct DirectoryPin {
  DirectoryWalk& walk;
  std::shared_ptr<HostDirectory> directory;
  ~DirectoryPin();
  int fd() const { return directory->fd; }
};
// Pins `directory`, open (opened again when the walk has left it);
// nullptr when the read-ahead's descriptors are all taken, or it cannot be
// opened again (the work then fails, and its file is read in its turn).
std::shared_ptr<DirectoryPin> PinDirectory(
    DirectoryWalk& walk, const std::shared_ptr<HostDirectory>& directory);

// A descriptor of the read-ahead's share for a worker's file, and its
// return.
bool TakeAheadDescriptor(DirectoryWalk& walk);
void GiveAheadDescriptor(DirectoryWalk& walk);

// How the process's descriptors are shared, for a limit of `limit` with
// `open` of them open: the levels the walk may keep open and the
// descriptors left to the read-ahead (0 or less: none, the program reads
// alone). The program keeps a few of its own for the directory it lists,
// the one it opens from it, the copy that lists it, a file and a
// diagnostic's message file.
struct DescriptorShares {
  size_t kept_levels;
  long read_ahead;
};
DescriptorShares ShareDescriptors(long limit, long open);
// The shares of this process's descriptors now.
DescriptorShares ProcessDescriptorShares();

// The directory part of a mask as a host path: everything up to its last
// '/' or '\', with '\' as '/'; "." when there is none.
std::string MaskDirectory(std::string_view mask);

// Opens `host_path` with `flags` (relative to the current directory
// unless it begins with '/'), a path longer than the system takes in
// pieces, each relative to the one before. Gives the descriptor, or -1
// with errno.
int OpenLongPath(const std::string& host_path, int flags);

}  // namespace pc
