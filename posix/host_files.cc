// Directory search and read-only file handles on the host file system.
#include "posix/host_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <utility>
#include <vector>

#include "platform/read_whole.h"
#include "platform/wildcard.h"

namespace pc {
namespace {

void PackTime(time_t when, uint16_t& time, uint16_t& date) {
  struct tm t;
  if (localtime_r(&when, &t) == nullptr || t.tm_year < 80) {
    time = 0;
    date = (1 << 5) | 1;  // 1 January 1980
    return;
  }
  int year = std::min(t.tm_year - 80, 127);
  time = static_cast<uint16_t>((t.tm_hour << 11) | (t.tm_min << 5) | (t.tm_sec / 2));
  date = static_cast<uint16_t>((year << 9) | ((t.tm_mon + 1) << 5) | t.tm_mday);
}

std::string HostPath(std::string path) {
  std::replace(path.begin(), path.end(), '\\', '/');
  return path;
}

constexpr int kFileFlags = O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC;

// Opens a file read-only, without making it the controlling terminal and
// without waiting (a FIFO that took a file's place fails its read): `name`
// in the directory open at `directory`, or at the host path `name` when
// that is AT_FDCWD.
int OpenHostFile(int directory, const std::string& name) {
  if (directory == AT_FDCWD) return OpenLongPath(name, kFileFlags);
  int fd;
  do {
    fd = openat(directory, name.c_str(), kFileFlags);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

// Reads the file open at `fd` from where it stands (ReadWhole with `size`
// as the room of the first read, at most `limit` bytes): false when a read
// fails.
bool ReadDescriptor(int fd, uint64_t size, size_t limit, FileBytes& bytes) {
  return ReadWhole(size, limit, bytes, [fd](char* at, size_t room, size_t& got) {
    ssize_t n;
    do {
      n = read(fd, at, room);
    } while (n < 0 && errno == EINTR);
    got = n > 0 ? static_cast<size_t>(n) : 0;
    return n >= 0;
  });
}

bool IsRegular(int fd) {
  struct stat st;
  return fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
}

// The DOS error of a failed open or listing; `directory` when the path
// names a directory, which is then "path not found".
int DosErrorOfErrno(int error, bool directory) {
  switch (error) {
    case ENOENT: case ELOOP:
      return directory ? kDosPathNotFound : kDosFileNotFound;
    case ENOTDIR: return kDosPathNotFound;
    case ENAMETOOLONG: return kDosNameTooLong;
    case EIO: return kDosIoError;
    case EMFILE: case ENFILE: return kDosTooManyOpenFiles;
    default: return kDosAccessDenied;
  }
}

}  // namespace

WholeReadResult HostReadWhole(DirectoryWalk& walk, int directory,
                              const std::string& name, size_t limit,
                              const AdmitRead& admit, FileBytes& bytes) {
  WholeReadResult result;
  if (!TakeAheadDescriptor(walk)) return result;
  int fd = OpenHostFile(directory, name);
  // The same check as the program's own open, on the descriptor read
  // from: the name may lead elsewhere now than when it was listed (to a
  // device, a FIFO). Its size is the file's as it is read.
  struct stat st;
  if (fd >= 0 && fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
    result.sized = true;
    result.size = static_cast<uint64_t>(st.st_size);
    if (!admit || admit(result.size)) {
      size_t most = result.size < limit ? static_cast<size_t>(result.size) + 1
                                        : limit;
      result.read = ReadDescriptor(fd, result.size, most, bytes);
    }
  }
  if (fd >= 0) close(fd);
  GiveAheadDescriptor(walk);
  return result;
}

FileNow HostReadFileNow(DirectoryWalk& walk, const std::string& path,
                        size_t limit, FileBytes& bytes) {
  if (!TakeAheadDescriptor(walk)) return FileNow::unsure;
  FileNow now = FileNow::none;
  int fd = OpenHostFile(AT_FDCWD, HostPath(path));
  struct stat st;
  if (fd < 0) {
    // What the program's open would put to the user, or fail for want of
    // what the program keeps for itself, is its to meet in its turn.
    int error = errno;
    if (error == EIO || error == EMFILE || error == ENFILE ||
        error == ENOMEM) {
      now = FileNow::unsure;
    }
  } else if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
    // Read to its end, as the program reads it: the size only says how
    // much room the first read gets.
    now = ReadDescriptor(fd, static_cast<uint64_t>(st.st_size), limit, bytes)
              ? FileNow::read
              : FileNow::unsure;
  }
  if (fd >= 0) close(fd);
  GiveAheadDescriptor(walk);
  return now;
}

void MakeHostRead(HostFiles& files, const std::string& path, size_t limit,
                  AdmitRead admit, HostReadParts& parts) {
  parts.walk = &files.walk;
  parts.limit = limit;
  parts.admit = std::move(admit);
  const HostSearch* search = HandedOutBy(files.searches, path);
  parts.by_path = search == nullptr || search->directory == nullptr;
  if (parts.by_path) {
    parts.pin = nullptr;
    parts.name = HostPath(path);
    return;
  }
  auto directory = std::static_pointer_cast<HostDirectory>(search->directory);
  if (files.pinned == nullptr || files.pinned->directory != directory) {
    // The last directory's pin goes first, so that its descriptor counts
    // no more against the read-ahead's share.
    files.pinned = nullptr;
    files.pinned = PinDirectory(files.walk, directory);
  }
  parts.pin = files.pinned;
  parts.name.assign(path, search->prefix.size());
}

WholeReadResult RunHostRead(HostReadParts& parts, FileBytes& bytes) {
  if (parts.by_path) {
    return HostReadWhole(*parts.walk, AT_FDCWD, parts.name, parts.limit,
                         parts.admit, bytes);
  }
  // The read lets its hold go as soon as it is over, on its worker: the
  // parts themselves stay until the caller reuses them.
  std::shared_ptr<DirectoryPin> held = std::move(parts.pin);
  if (held == nullptr) return WholeReadResult{};
  return HostReadWhole(*parts.walk, held->fd(), parts.name, parts.limit,
                       parts.admit, bytes);
}

Machine::WholeRead HostWholeFileRead(HostFiles& files, const std::string& path,
                                     size_t limit, AdmitRead admit) {
  HostReadParts parts;
  MakeHostRead(files, path, limit, std::move(admit), parts);
  return [parts = std::move(parts)](FileBytes& bytes) mutable {
    return RunHostRead(parts, bytes);
  };
}

bool HostFileSizeNow(HostFiles& files, const std::string& path,
                     uint64_t& size) {
  const HostSearch* search = HandedOutBy(files.searches, path);
  struct stat st;
  int result;
  if (search != nullptr && search->directory != nullptr) {
    DirectoryUse use(files.walk,
                     std::static_pointer_cast<HostDirectory>(search->directory));
    if (use.error() != 0) return false;
    result = fstatat(use.fd(), path.c_str() + search->prefix.size(), &st,
                     AT_SYMLINK_NOFOLLOW);
  } else {
    // A path the program opens by itself: asked on the file opened as the
    // program opens it (a path longer than the system takes, too), or by
    // its name when it cannot be opened (it is named in its turn then).
    std::string host = HostPath(path);
    int fd = OpenHostFile(AT_FDCWD, host);
    if (fd >= 0) {
      result = fstat(fd, &st);
      close(fd);
    } else {
      result = fstatat(AT_FDCWD, host.c_str(), &st, 0);
    }
  }
  if (result != 0 || !S_ISREG(st.st_mode)) return false;
  size = static_cast<uint64_t>(st.st_size);
  return true;
}

int HostFindFirst(HostFiles& files, const std::string& mask,
                  uint16_t attributes, uint8_t* area, size_t area_size) {
  bool directories = (attributes & kAttributeDirectory) != 0;
  bool only_directories =
      directories && (attributes & kAttributeOnlyDirectories) != 0;
  bool sizes_later = (attributes & kAttributeSizesLater) != 0;
  bool listed_just_now = (attributes & kAttributeListedJustNow) != 0;
  if (area_size < kAreaNameOffset + 2) return kDosNoMoreFiles;
  std::string prefix = mask.substr(0, MaskNameStart(mask));
  std::string pattern = mask.substr(prefix.size());
  std::shared_ptr<HostDirectory> directory;
  int error = EnterDirectory(files.walk, prefix, directory);
  if (error == kNoLongerDirectory) return kDosNoMoreFiles;
  if (error != 0) return DosErrorOfErrno(error, true);

  // A tree of more directories than this is rare; the listings then start
  // afresh rather than grow without bound.
  constexpr size_t kKeptListings = 4096;
  std::pair<dev_t, ino_t> identity{directory->device, directory->inode};
  if (files.listings.size() >= kKeptListings &&
      !files.listings.contains(identity)) {
    files.listings.clear();
  }
  DirectoryListing& listing = files.listings[identity];
  // The walk keeps the directory it entered last open. One it has just
  // opened is listed through that descriptor, with what the open asked of
  // it; one searched a moment ago is served from that search's listing.
  if (directory->fresh) {
    directory->fresh = false;
    error = ListOpenedDirectory(listing, directory->fd, directory->opened);
  } else if (!listed_just_now || !listing.listed) {
    error = ListDirectory(listing, directory->fd);
  }
  if (error != 0) return DosErrorOfErrno(error, true);
  // Each name is asked about relative to the directory.
  int dir = directory->fd;
  std::vector<std::string> subdirectories;
  std::vector<size_t> matching = MatchingNames(listing, pattern);
  std::vector<FoundFile> found;
  found.reserve(matching.size());
  for (size_t index : matching) {
    std::string_view name = ListedName(listing, index);
    const char* c_name = ListedCName(listing, index);
    // A directory is only ever found when directories are asked for, and
    // a file not when only they are.
    unsigned char type = listing.entries[index].type;
    if (!directories && type == DT_DIR) continue;
    if (only_directories && type == DT_REG) continue;
    if (sizes_later && type == DT_DIR) {
      // A directory by the listing's word, handed out unasked: the walk
      // opens it without following a link, so a name that is no
      // directory by then leads nowhere (a search that asks no sizes
      // wants no time of one either).
      FoundFile f;
      f.name = name;
      f.directory = true;
      subdirectories.emplace_back(name);
      found.push_back(std::move(f));
      continue;
    }
    if (sizes_later && type == DT_REG) {
      // A file by the listing's word, its size asked later of the file
      // itself (a name that is no regular file by then is passed over
      // then).
      FoundFile f;
      f.name = name;
      f.size_told = false;
      found.push_back(std::move(f));
      continue;
    }
    // A name the listing calls a file or a directory is no link: asking
    // about the name itself is enough. A link, or a name of unknown type,
    // is asked about as what it leads to, and as itself if that is a
    // directory.
    struct stat st;
    bool plain = type == DT_REG || type == DT_DIR;
    if (fstatat(dir, c_name, &st, plain ? AT_SYMLINK_NOFOLLOW : 0) != 0) {
      continue;
    }
    FoundFile f;
    if (S_ISDIR(st.st_mode)) {
      // A link to a directory is not followed: it could lead back up.
      struct stat link;
      if (!directories ||
          (!plain &&
           (fstatat(dir, c_name, &link, AT_SYMLINK_NOFOLLOW) != 0 ||
            S_ISLNK(link.st_mode)))) {
        continue;
      }
      f.directory = true;
      subdirectories.emplace_back(name);
    } else if (!S_ISREG(st.st_mode)) {
      // (Also a name that became a link since it was listed.)
      continue;
    }
    f.name = name;
    f.size = static_cast<uint64_t>(st.st_size);
    PackTime(st.st_mtime, f.time, f.date);
    found.push_back(std::move(f));
  }
  // The walk enters only the subdirectories that a search handed out.
  NoteSubdirectories(files.walk.parts, subdirectories);
  uint32_t number = directory->number;
  return StartSearch(files.searches, std::move(prefix), std::move(found), area,
                     area_size, std::move(directory), number);
}

int HostFindNext(HostFiles& files, uint8_t* area, size_t area_size) {
  return ContinueSearch(files.searches, area, area_size);
}

int HostOpenFile(HostFiles& files, const std::string& path, HostFile& file) {
  const HostSearch* search = HandedOutBy(files.searches, path);
  int fd;
  if (search != nullptr && search->directory != nullptr) {
    // In the directory the search listed, which may have to be opened
    // again (the read-ahead's walk went on since).
    DirectoryUse use(files.walk,
                     std::static_pointer_cast<HostDirectory>(search->directory));
    if (use.error() != 0) return DosErrorOfErrno(use.error(), false);
    fd = OpenHostFile(use.fd(), path.substr(search->prefix.size()));
  } else {
    // Any other path is a DOS path.
    fd = OpenHostFile(AT_FDCWD, HostPath(path));
  }
  if (fd < 0) return DosErrorOfErrno(errno, false);
  if (!IsRegular(fd)) {
    close(fd);
    return kDosAccessDenied;
  }
  file = static_cast<HostFile>(fd);
  return kDosOk;
}

int HostReadFile(HostFile file, uint8_t* buffer, size_t size, size_t& got) {
  got = 0;
  ssize_t n;
  do {
    n = read(static_cast<int>(file), buffer, size);
  } while (n < 0 && errno == EINTR);
  if (n < 0) return errno == EIO ? kDosIoError : kDosAccessDenied;
  // Only regular files are opened: a short read is their end.
  got = static_cast<size_t>(n);
  return kDosOk;
}

void HostCloseFile(HostFile file) { close(static_cast<int>(file)); }

int HostCreateFile(const std::string& path, HostFile& file) {
  int fd;
  do {
    fd = open(HostPath(path).c_str(),
              O_WRONLY | O_CREAT | O_TRUNC | O_NOCTTY | O_CLOEXEC, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    if (errno == ENOSPC || errno == EDQUOT) return kDosWriteFault;
    // A missing directory is "path not found", as DOS 3Ch says it.
    return DosErrorOfErrno(errno, true);
  }
  file = static_cast<HostFile>(fd);
  return kDosOk;
}

int HostWriteFile(HostFile file, const uint8_t* data, size_t size,
                  size_t& written) {
  written = 0;
  while (written < size) {
    ssize_t n = write(static_cast<int>(file), data + written, size - written);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno == EIO ? kDosIoError : kDosWriteFault;
    written += static_cast<size_t>(n);
  }
  return kDosOk;
}

}  // namespace pc
