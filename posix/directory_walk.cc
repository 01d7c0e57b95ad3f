// The walk over the directories the searches list, by descriptors.
#include "posix/directory_walk.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>

#include "platform/wildcard.h"

namespace pc {
namespace {

constexpr int kDirectoryFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;

int OpenAt(int at, const char* name, int flags) {
  int fd;
  do {
    fd = openat(at, name, flags);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

void CloseKeepingErrno(int fd) {
  int error = errno;
  close(fd);
  errno = error;
}

// Whether `fd` is the directory that `directory` was when it was listed.
bool IsListed(int fd, const HostDirectory& directory) {
  struct stat st;
  return fstat(fd, &st) == 0 && st.st_dev == directory.device &&
         st.st_ino == directory.inode;
}

// Closes the descriptor of a directory that nothing holds. Under the lock.
void CloseIfLoose(HostDirectory& directory) {
  if (directory.fd >= 0 && directory.works == 0 && directory.uses == 0 &&
      !directory.kept) {
    close(directory.fd);
    directory.fd = -1;
  }
}

void SetKept(DirectoryWalk& walk, HostDirectory& directory, bool kept) {
  std::lock_guard<std::mutex> lock(walk.lock);
  directory.kept = kept;
  CloseIfLoose(directory);
}

// A directory opened at `fd`, from `parent` under `name`, as it is now.
std::shared_ptr<HostDirectory> Opened(DirectoryWalk& walk, int fd,
                                      std::shared_ptr<HostDirectory> parent,
                                      std::string name) {
  struct stat st;
  if (fstat(fd, &st) != 0) {
    CloseKeepingErrno(fd);
    return nullptr;
  }
  auto directory = std::make_shared<HostDirectory>();
  directory->parent = std::move(parent);
  directory->name = std::move(name);
  directory->device = st.st_dev;
  directory->inode = st.st_ino;
  auto [number, added] = walk.numbers.try_emplace(
      {st.st_dev, st.st_ino}, static_cast<uint32_t>(walk.numbers.size() + 1));
  directory->number = number->second;
  directory->fd = fd;  // nobody else knows of it yet
  directory->kept = true;
  directory->fresh = true;
  directory->opened = st;
  return directory;
}

// Gives up the levels after the first `count`, whose descriptors close
// unless works hold them.
void Truncate(DirectoryWalk& walk, size_t count) {
  while (walk.levels.size() > count) {
    SetKept(walk, *walk.levels.back(), false);
    walk.levels.pop_back();
  }
  TruncateLevels(walk.parts, count);
}

// Opens `target`, whose descriptor is closed, from the nearest directory
// above it that is open (or from the top, by its path), checking each step
// to be the directory listed: one that was replaced meanwhile is gone.
int Reopen(DirectoryWalk& walk, HostDirectory& target) {
  std::vector<HostDirectory*> steps;  // the target first, up to the start
  HostDirectory* start = nullptr;
  {
    std::lock_guard<std::mutex> lock(walk.lock);
    for (HostDirectory* at = &target;; at = at->parent.get()) {
      if (at != &target && at->fd >= 0) {
        start = at;
        ++start->uses;  // it stays open while walked from
        break;
      }
      steps.push_back(at);
      if (at->parent == nullptr) break;
    }
  }
  int error = 0;
  int fd = -1;  // owned; the start's belongs to the start
  if (start == nullptr) {
    HostDirectory* top = steps.back();
    steps.pop_back();
    fd = OpenLongPath(top->name, kDirectoryFlags);
    if (fd < 0) {
      error = errno;
    } else if (!IsListed(fd, *top)) {
      close(fd);
      fd = -1;
      error = ENOENT;
    }
  }
  for (auto step = steps.rbegin(); error == 0 && step != steps.rend(); ++step) {
    int from = fd >= 0 ? fd : start->fd;
    int next = OpenAt(from, (*step)->name.c_str(), kDirectoryFlags | O_NOFOLLOW);
    if (fd >= 0) CloseKeepingErrno(fd);
    fd = next;
    if (fd < 0) {
      error = errno == ELOOP || errno == ENOTDIR ? ENOENT : errno;
    } else if (!IsListed(fd, **step)) {
      close(fd);
      fd = -1;
      error = ENOENT;
    }
  }
  std::lock_guard<std::mutex> lock(walk.lock);
  if (start != nullptr) {
    --start->uses;
    CloseIfLoose(*start);
  }
  if (error == 0) target.fd = fd;
  return error;
}

// Enters the subdirectory `name` of level `at`, which a search of it
// handed out.
int EnterSubdirectory(DirectoryWalk& walk, size_t at, const std::string& name,
                      std::string_view prefix,
                      std::shared_ptr<HostDirectory>& entered) {
  // The parent stays open while subdirectories of it are still to come,
  // as far as the walk may keep levels: the deepest ones, which the walk
  // comes back to first.
  bool keep =
      walk.kept_levels > 0 && MoreSubdirectories(walk.parts, at, name);
  // The levels below go first, so that fewer descriptors are open at once.
  Truncate(walk, at + 1);
  std::shared_ptr<HostDirectory> parent = walk.levels[at];
  if (keep) {
    size_t kept = 0;
    for (size_t i = 0; i < at; ++i) kept += walk.levels[i]->kept ? 1 : 0;
    for (size_t i = 0; kept >= walk.kept_levels && i < at; ++i) {
      if (walk.levels[i]->kept) {
        SetKept(walk, *walk.levels[i], false);
        --kept;
      }
    }
  }
  SetKept(walk, *parent, true);
  int fd;
  {
    DirectoryUse use(walk, parent);
    if (use.error() != 0) return use.error();
    fd = OpenAt(use.fd(), name.c_str(), kDirectoryFlags | O_NOFOLLOW);
    if (fd < 0) {
      return errno == ELOOP || errno == ENOTDIR ? kNoLongerDirectory : errno;
    }
  }
  std::shared_ptr<HostDirectory> directory = Opened(walk, fd, parent, name);
  if (directory == nullptr) return errno;
  if (!keep) SetKept(walk, *parent, false);
  walk.levels.push_back(directory);
  PushLevel(walk.parts, prefix);
  entered = std::move(directory);
  return 0;
}

}  // namespace

HostDirectory::~HostDirectory() {
  if (fd >= 0) close(fd);
}

DirectoryWalk::DirectoryWalk() = default;

DirectoryWalk::~DirectoryWalk() { Truncate(*this, 0); }

int EnterDirectory(DirectoryWalk& walk, std::string_view prefix,
                   std::shared_ptr<HostDirectory>& directory) {
  WalkStep step = FindWalkStep(walk.parts, prefix);
  if (step.kind == WalkStep::kSame) {
    Truncate(walk, step.level + 1);
    SetKept(walk, *walk.levels[step.level], true);
    DirectoryUse use(walk, walk.levels[step.level]);
    if (use.error() != 0) return use.error();
    directory = walk.levels[step.level];
    return 0;
  }
  if (step.kind == WalkStep::kSubdirectory) {
    return EnterSubdirectory(walk, step.level, step.name, prefix, directory);
  }
  // A directory by its path, the mask's own.
  Truncate(walk, 0);
  std::string host = MaskDirectory(prefix);
  int fd = OpenLongPath(host, kDirectoryFlags);
  if (fd < 0) return errno;
  directory = Opened(walk, fd, nullptr, host);
  if (directory == nullptr) return errno;
  walk.levels.push_back(directory);
  PushLevel(walk.parts, prefix);
  return 0;
}

DirectoryUse::DirectoryUse(DirectoryWalk& walk,
                           std::shared_ptr<HostDirectory> directory)
    : walk_(walk), directory_(std::move(directory)) {
  {
    std::lock_guard<std::mutex> lock(walk_.lock);
    ++directory_->uses;
    if (directory_->fd >= 0) return;
  }
  error_ = Reopen(walk_, *directory_);
}

DirectoryUse::~DirectoryUse() {
  std::lock_guard<std::mutex> lock(walk_.lock);
  --directory_->uses;
  CloseIfLoose(*directory_);
}

DirectoryPin::~DirectoryPin() {
  std::lock_guard<std::mutex> lock(walk.lock);
  if (--directory->works == 0) GiveAheadDescriptor(walk);
  CloseIfLoose(*directory);
}

std::shared_ptr<DirectoryPin> PinDirectory(
    DirectoryWalk& walk, const std::shared_ptr<HostDirectory>& directory) {
  {
    std::lock_guard<std::mutex> lock(walk.lock);
    if (directory->works == 0 && !TakeAheadDescriptor(walk)) return nullptr;
    ++directory->works;
  }
  std::shared_ptr<DirectoryPin> pin(new DirectoryPin{walk, directory});
  // A directory that the walk has left (the files of a later mask, kept
  // for its turn) is opened again, and stays open while works hold it.
  DirectoryUse use(walk, directory);
  if (use.error() != 0) return nullptr;
  return pin;
}

bool TakeAheadDescriptor(DirectoryWalk& walk) {
  long left = walk.ahead_descriptors.load();
  while (left > 0) {
    if (walk.ahead_descriptors.compare_exchange_weak(left, left - 1)) {
      return true;
    }
  }
  return false;
}

void GiveAheadDescriptor(DirectoryWalk& walk) {
  walk.ahead_descriptors.fetch_add(1);
}

DescriptorShares ShareDescriptors(long limit, long open) {
  // The program's own: the directory listed and the one opened from it,
  // two while a directory is opened again, the listing's copy, a file, the
  // message file of a diagnostic and one for the C library.
  constexpr long kProgramOwn = 8;
  constexpr long kMostKeptLevels = 16;
  constexpr long kMostAhead = 1024;
  long left = limit - open - kProgramOwn;
  if (left <= 0) return {0, 0};
  long kept = std::min(left / 4, kMostKeptLevels);
  return {static_cast<size_t>(kept), std::min(left - kept, kMostAhead)};
}

DescriptorShares ProcessDescriptorShares() {
  rlimit limit;
  long most = 1 << 20;
  if (getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY &&
      limit.rlim_cur < static_cast<rlim_t>(most)) {
    most = static_cast<long>(limit.rlim_cur);
  }
  // Those open now, among the first (a process rarely has more open).
  long open = 0;
  for (int fd = 0; fd < std::min(most, 1024L); ++fd) {
    if (fcntl(fd, F_GETFD) != -1) ++open;
  }
  return ShareDescriptors(most, open);
}

std::string MaskDirectory(std::string_view mask) {
  size_t start = MaskNameStart(mask);
  if (start == 0) return ".";
  std::string host(mask.substr(0, start));
  std::replace(host.begin(), host.end(), '\\', '/');
  return host;
}

int OpenLongPath(const std::string& host_path, int flags) {
  if (host_path.size() < PATH_MAX) {
    return OpenAt(AT_FDCWD, host_path.c_str(), flags);
  }
  // Pieces of whole names, each well within what the system takes.
  constexpr size_t kPiece = PATH_MAX / 2;
  int at = AT_FDCWD;
  size_t start = 0;
  if (host_path[0] == '/') {
    at = OpenAt(AT_FDCWD, "/", kDirectoryFlags);
    if (at < 0) return -1;
    start = 1;
  }
  for (;;) {
    if (host_path.size() - start < kPiece) {
      int fd = OpenAt(at, host_path.c_str() + start, flags);
      if (at != AT_FDCWD) CloseKeepingErrno(at);
      return fd;
    }
    size_t cut = host_path.rfind('/', start + kPiece);
    if (cut == std::string::npos || cut < start) {
      // A single name longer than a piece: longer than any name may be.
      if (at != AT_FDCWD) close(at);
      errno = ENAMETOOLONG;
      return -1;
    }
    std::string piece = host_path.substr(start, cut - start);
    int next = OpenAt(at, piece.empty() ? "." : piece.c_str(), kDirectoryFlags);
    if (at != AT_FDCWD) CloseKeepingErrno(at);
    if (next < 0) return -1;
    at = next;
    start = cut + 1;
  }
}

}  // namespace pc
