// Directory search and read-only file handles on the host file system.
#include "platform/host_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <string_view>

#include "platform/machine.h"
#include "platform/wildcard.h"

namespace pc {
namespace {

// Runs DOS-style directory searches and read-only file handles on POSIX calls. HostFindFirst reads
// and sorts all matches at once, keeps them in HostFiles under an id, and writes that id into the
// caller's area, from which HostFindNext finds the search again. Opening a file looks through the
// same kept searches, so that a name handed out is opened exactly as it is on disk. Handles are
// numbers mapped to file descriptors, which stay open until HostCloseHandle or HostCloseAll.
constexpr size_t kIdOffset = 0;      // search id, in the reserved bytes
constexpr size_t kMagicOffset = 4;   // marks an area that this layer wrote
constexpr uint32_t kMagic = 0x48535243;
constexpr size_t kMaxSearches = 8;  // searches kept at most, ended ones too

void Put32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

uint32_t Get32(const uint8_t* p) {
  uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | p[i];
  return v;
}

// Seconds are kept in steps of two: 13:45:30 becomes 13 << 11 | 45 << 5 | 15 = 6DAFh. The year has
// seven bits counted from 1980, so years after 2107 are stored as 2107.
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

// The host path of a path the program built: the directory part of a
// search, the latest first, followed by a name it handed out, keeps the
// name as it is; anything else is a DOS path.
std::string OpenPath(const HostFiles& files, const std::string& path) {
  for (auto it = files.searches.rbegin(); it != files.searches.rend(); ++it) {
    const HostSearch& search = it->second;
    if (path.size() <= search.prefix.size() ||
        path.compare(0, search.prefix.size(), search.prefix) != 0) {
      continue;
    }
    std::string_view name = std::string_view(path).substr(search.prefix.size());
    // Only the entries before `next` are looked at. They are sorted by bytes, which the binary
    // search depends on.
    auto handed_out = search.files.begin() + static_cast<long>(search.next);
    auto found = std::lower_bound(
        search.files.begin(), handed_out, name,
        [](const FoundFile& f, std::string_view n) { return f.name < n; });
    if (found != handed_out && found->name == name) {
      return HostPath(search.prefix) + found->name;
    }
  }
  return HostPath(path);
}

// Writes the entry at search.next into the area and advances.
int Yield(uint32_t id, HostSearch& search, uint8_t* area, size_t area_size) {
  while (search.next < search.files.size()) {
    // The position moves on even when the name does not fit, so an entry that is too long is
    // passed over once and for all.
    const FoundFile& f = search.files[search.next++];
    if (!WriteFoundFile(area, area_size, f)) continue;  // cannot fit
    // Clearing comes before the id and the mark, since both lie within the reserved bytes.
    std::memset(area, 0, kAreaReservedBytes);
    Put32(area + kIdOffset, id);
    Put32(area + kMagicOffset, kMagic);
    return kDosOk;
  }
  return kDosNoMoreFiles;
}

}  // namespace

std::string MaskDirectory(const std::string& mask) {
  size_t start = MaskNameStart(mask);
  if (start == 0) return ".";
  return HostPath(mask.substr(0, start));
}

int HostFindFirst(HostFiles& files, const std::string& mask, uint8_t* area,
                  size_t area_size) {
  // The smallest useful area has room for a name of one byte and its NUL, 32 bytes in all.
  if (area_size < kAreaNameOffset + 2) return kDosNoMoreFiles;
  std::string directory = MaskDirectory(mask);
  std::string pattern = mask.substr(MaskNameStart(mask));

  DIR* dir = opendir(directory.c_str());
  if (dir == nullptr) {
    return errno == EACCES ? kDosAccessDenied : kDosPathNotFound;
  }
  HostSearch search;
  search.prefix = mask.substr(0, MaskNameStart(mask));
  int dir_fd = dirfd(dir);
  while (struct dirent* e = readdir(dir)) {
    const char* name = e->d_name;
    if (name[0] == '.' || !WildcardMatch(pattern, name)) continue;
    struct stat st;
    // With flags 0 a symbolic link is followed: a link to a regular file is listed with the
    // target's size and time, and a dangling one is left out.
    if (fstatat(dir_fd, name, &st, 0) != 0 || !S_ISREG(st.st_mode)) continue;
    FoundFile f;
    f.name = name;
    f.size = static_cast<uint64_t>(st.st_size);
    PackTime(st.st_mtime, f.time, f.date);
    search.files.push_back(std::move(f));
  }
  closedir(dir);
  std::sort(search.files.begin(), search.files.end(),
            [](const FoundFile& a, const FoundFile& b) { return a.name < b.name; });

  // Makes room for one more by dropping the lowest ids. Find next on a dropped search reports no
  // more files.
  while (files.searches.size() >= kMaxSearches) {
    files.searches.erase(files.searches.begin());
  }
  uint32_t id = files.next_search_id++;
  if (files.next_search_id == 0) files.next_search_id = 1;
  int result = Yield(id, search, area, area_size);
  // A search that yields nothing is not kept, and its id is not written to the area.
  if (result == kDosOk) files.searches[id] = std::move(search);
  return result;
}

int HostFindNext(HostFiles& files, uint8_t* area, size_t area_size) {
  // The size is tested first, so that the mark is read only from an area long enough to hold it.
  if (area_size < kAreaNameOffset + 2 || Get32(area + kMagicOffset) != kMagic) {
    return kDosNoMoreFiles;
  }
  uint32_t id = Get32(area + kIdOffset);
  auto it = files.searches.find(id);
  if (it == files.searches.end()) return kDosNoMoreFiles;
  return Yield(id, it->second, area, area_size);
}

int HostOpenForReading(HostFiles& files, const std::string& path,
                       uint16_t& handle) {
  std::string host = OpenPath(files, path);
  int fd;
  do {
    // O_NONBLOCK keeps the open from waiting for a writer when the path is a FIFO; the fstat below
    // then turns away whatever is not a regular file, directories included.
    fd = open(host.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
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
  // DOS programs have handles 0 to 4 as their standard devices, so files start at 5. The lowest
  // free number is taken: with 5 and 7 open, the next is 6.
  uint16_t h = 5;
  while (files.handles.count(h) != 0) ++h;
  files.handles[h] = fd;
  handle = h;
  return kDosOk;
}

int HostReadHandle(HostFiles& files, uint16_t handle, uint8_t* buffer,
                   size_t size, size_t& got) {
  got = 0;
  auto it = files.handles.find(handle);
  if (it == files.handles.end()) return kDosInvalidHandle;
  while (got < size) {
    ssize_t n = read(it->second, buffer + got, size - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      int error = errno == EIO ? kDosIoError : kDosAccessDenied;
      // A retry after the device error reads the same bytes again.
      if (got > 0) lseek(it->second, -static_cast<off_t>(got), SEEK_CUR);
      // An error reports no bytes at all, even when earlier reads of this call had filled part of
      // the buffer.
      got = 0;
      return error;
    }
    // End of file is no error: the caller sees it as a count smaller than the size asked for, 0
    // when nothing was left.
    if (n == 0) break;
    got += static_cast<size_t>(n);
  }
  return kDosOk;
}

int HostCloseHandle(HostFiles& files, uint16_t handle) {
  auto it = files.handles.find(handle);
  if (it == files.handles.end()) return kDosInvalidHandle;
  close(it->second);
  files.handles.erase(it);
  return kDosOk;
}

void HostCloseAll(HostFiles& files) {
  for (auto& [handle, fd] : files.handles) close(fd);
  files.handles.clear();
}

}  // namespace pc
