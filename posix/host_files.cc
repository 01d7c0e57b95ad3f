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

// Opens a host path read-only, without making it the controlling terminal
// and without waiting (a FIFO that took a file's place fails its read).
int OpenHostFile(const std::string& host_path) {
  int fd;
  do {
    fd = open(host_path.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

}  // namespace

// A path made of a search's directory part and a name it handed out keeps
// the name as it is (only the mask's own '\\' are separators); anything else
// is a DOS path.
std::string OpenPath(const HostFiles& files, const std::string& path) {
  std::optional<size_t> name = HandedOutNameStart(files.searches, path);
  if (!name) return HostPath(path);
  return HostPath(path.substr(0, *name)) + path.substr(*name);
}

bool HostReadWhole(const std::string& host_path, uint64_t size, size_t limit,
                   FileBytes& bytes) {
  int fd = OpenHostFile(host_path);
  if (fd < 0) return false;
  bool ok = ReadWhole(size, limit, bytes,
                      [fd](char* at, size_t room, size_t& got) {
                        ssize_t n;
                        do {
                          n = read(fd, at, room);
                        } while (n < 0 && errno == EINTR);
                        got = n > 0 ? static_cast<size_t>(n) : 0;
                        return n >= 0;
                      });
  close(fd);
  return ok;
}

std::string MaskDirectory(const std::string& mask) {
  size_t start = MaskNameStart(mask);
  if (start == 0) return ".";
  return HostPath(mask.substr(0, start));
}

int HostFindFirst(HostFiles& files, const std::string& mask,
                  uint16_t attributes, uint8_t* area, size_t area_size) {
  bool directories = (attributes & kAttributeDirectory) != 0;
  bool only_directories =
      directories && (attributes & kAttributeOnlyDirectories) != 0;
  if (area_size < kAreaNameOffset + 2) return kDosNoMoreFiles;
  std::string directory = MaskDirectory(mask);
  std::string pattern = mask.substr(MaskNameStart(mask));

  // A tree of more directories than this is rare; the listings then start
  // afresh rather than grow without bound.
  constexpr size_t kKeptListings = 4096;
  if (files.listings.size() >= kKeptListings &&
      !files.listings.contains(directory)) {
    files.listings.clear();
  }
  if (files.open_listing != directory) {
    auto open = files.listings.find(files.open_listing);
    if (open != files.listings.end()) open->second.directory = {};
    files.open_listing = directory;
  }
  DirectoryListing& listing = files.listings[directory];
  int error = ListDirectory(listing, directory);
  if (error != 0) {
    return error == EACCES ? kDosAccessDenied : kDosPathNotFound;
  }
  // Each name is asked about relative to the directory.
  int dir = listing.directory.fd;
  std::vector<FoundFile> found;
  for (size_t index : MatchingNames(listing, pattern)) {
    const std::string& name = listing.names[index];
    // A directory is only ever found when directories are asked for, and
    // a file not when only they are.
    unsigned char type = listing.types[index];
    if (!directories && type == DT_DIR) continue;
    if (only_directories && type == DT_REG) continue;
    // A name the listing calls a file or a directory is no link: asking
    // about the name itself is enough. A link, or a name of unknown type,
    // is asked about as what it leads to, and as itself if that is a
    // directory.
    struct stat st;
    bool plain = type == DT_REG || type == DT_DIR;
    if (fstatat(dir, name.c_str(), &st, plain ? AT_SYMLINK_NOFOLLOW : 0) != 0) {
      continue;
    }
    FoundFile f;
    if (S_ISDIR(st.st_mode)) {
      // A link to a directory is not followed: it could lead back up.
      struct stat link;
      if (!directories ||
          (!plain &&
           (fstatat(dir, name.c_str(), &link, AT_SYMLINK_NOFOLLOW) != 0 ||
            S_ISLNK(link.st_mode)))) {
        continue;
      }
      f.directory = true;
    } else if (!S_ISREG(st.st_mode)) {
      // (Also a name that became a link since it was listed.)
      continue;
    }
    f.name = name;
    f.size = static_cast<uint64_t>(st.st_size);
    PackTime(st.st_mtime, f.time, f.date);
    found.push_back(std::move(f));
  }
  return StartSearch(files.searches, mask.substr(0, MaskNameStart(mask)),
                     std::move(found), area, area_size);
}

int HostFindNext(HostFiles& files, uint8_t* area, size_t area_size) {
  return ContinueSearch(files.searches, area, area_size);
}

int HostOpenFile(const HostFiles& files, const std::string& path,
                 HostFile& file) {
  int fd = OpenHostFile(OpenPath(files, path));
  if (fd < 0) {
    switch (errno) {
      case ENOENT: case ENAMETOOLONG: case ELOOP: return kDosFileNotFound;
      case ENOTDIR: return kDosPathNotFound;
      case EIO: return kDosIoError;
      case EMFILE: case ENFILE: return kDosTooManyOpenFiles;
      default: return kDosAccessDenied;
    }
  }
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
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

int HostCreateFile(const HostFiles& files, const std::string& path,
                   HostFile& file) {
  int fd;
  do {
    fd = open(OpenPath(files, path).c_str(),
              O_WRONLY | O_CREAT | O_TRUNC | O_NOCTTY | O_CLOEXEC, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    switch (errno) {
      case ENOENT: case ENOTDIR: return kDosPathNotFound;
      case EMFILE: case ENFILE: return kDosTooManyOpenFiles;
      case ENOSPC: case EDQUOT: return kDosWriteFault;
      case EIO: return kDosIoError;
      default: return kDosAccessDenied;
    }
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
