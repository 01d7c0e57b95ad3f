// Directory search and read-only file handles on the host file system.
#include "platform/host_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>

#include "platform/machine.h"
#include "platform/wildcard.h"

namespace pc {
namespace {

constexpr size_t kIdOffset = 0;      // search id, in the reserved bytes
constexpr size_t kMagicOffset = 4;   // marks an area that this layer wrote
constexpr uint32_t kMagic = 0x48535243;
constexpr size_t kMaxSearches = 8;  // abandoned searches kept at most

void Put32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

uint32_t Get32(const uint8_t* p) {
  uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | p[i];
  return v;
}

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

// Writes the entry at search.next into the area and advances.
int Yield(uint32_t id, HostSearch& search, uint8_t* area, size_t area_size) {
  while (search.next < search.files.size()) {
    const FoundFile& f = search.files[search.next++];
    if (!WriteFoundFile(area, area_size, f)) continue;  // cannot fit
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

int HostFindFirst(HostFiles& files, const std::string& mask,
                  uint16_t attributes, uint8_t* area, size_t area_size) {
  bool directories = (attributes & kAttributeDirectory) != 0;
  if (area_size < kAreaNameOffset + 2) return kDosNoMoreFiles;
  std::string directory = MaskDirectory(mask);
  std::string pattern = mask.substr(MaskNameStart(mask));

  int error = ListDirectory(files.listing, directory);
  if (error != 0) {
    return error == EACCES ? kDosAccessDenied : kDosPathNotFound;
  }
  HostSearch search;
  for (std::string_view name : MatchingNames(files.listing, pattern)) {
    std::string path = directory;
    if (path.back() != '/') path += '/';
    path += name;
    struct stat st;
    if (stat(path.c_str(), &st) != 0) continue;
    FoundFile f;
    if (S_ISDIR(st.st_mode)) {
      // A link to a directory is not followed: it could lead back up.
      struct stat link;
      if (!directories || lstat(path.c_str(), &link) != 0 ||
          S_ISLNK(link.st_mode)) {
        continue;
      }
      f.directory = true;
    } else if (!S_ISREG(st.st_mode)) {
      continue;
    }
    f.name = name;
    f.size = static_cast<uint64_t>(st.st_size);
    PackTime(st.st_mtime, f.time, f.date);
    search.files.push_back(std::move(f));
  }

  while (files.searches.size() >= kMaxSearches) {
    files.searches.erase(files.searches.begin());
  }
  uint32_t id = files.next_search_id++;
  if (files.next_search_id == 0) files.next_search_id = 1;
  int result = Yield(id, search, area, area_size);
  if (result == kDosOk) files.searches[id] = std::move(search);
  return result;
}

int HostFindNext(HostFiles& files, uint8_t* area, size_t area_size) {
  if (area_size < kAreaNameOffset + 2 || Get32(area + kMagicOffset) != kMagic) {
    return kDosNoMoreFiles;
  }
  uint32_t id = Get32(area + kIdOffset);
  auto it = files.searches.find(id);
  if (it == files.searches.end()) return kDosNoMoreFiles;
  int result = Yield(id, it->second, area, area_size);
  if (result != kDosOk) files.searches.erase(it);
  return result;
}

int HostOpenForReading(HostFiles& files, const std::string& path,
                       uint16_t& handle) {
  std::string host = HostPath(path);
  int fd;
  do {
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
      got = 0;
      return error;
    }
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
