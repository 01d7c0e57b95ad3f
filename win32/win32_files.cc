// Directory search and read-only file handles with the Win32 file calls.
#include "win32/win32_files.h"

#include <windows.h>

#include <algorithm>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/machine.h"
#include "platform/read_whole.h"
#include "platform/utf16.h"
#include "platform/wildcard.h"

namespace pc {
namespace {

constexpr DWORD kNotNormal = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE |
                             FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;

void PackTime(const FILETIME& written, uint16_t& time, uint16_t& date) {
  FILETIME local;
  WORD t = 0, d = 0;
  if (!FileTimeToLocalFileTime(&written, &local) ||
      !FileTimeToDosDateTime(&local, &d, &t)) {
    t = 0;
    d = (1 << 5) | 1;  // 1 January 1980
  }
  time = t;
  date = d;
}

// What a symbolic link or junction leads to: false when it leads nowhere
// or to a directory; else its size and time.
bool FollowLink(const std::wstring& path, uint64_t& size, FILETIME& written) {
  HANDLE h = CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES,
                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                         nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS,
                         nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  BY_HANDLE_FILE_INFORMATION info;
  bool ok = GetFileInformationByHandle(h, &info) &&
            (info.dwFileAttributes & kNotNormal) == 0;
  CloseHandle(h);
  if (!ok) return false;
  size = (uint64_t{info.nFileSizeHigh} << 32) | info.nFileSizeLow;
  written = info.ftLastWriteTime;
  return true;
}

}  // namespace

int DosErrorOf(unsigned long error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_FILENAME_EXCED_RANGE:
      return kDosFileNotFound;
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_DIRECTORY:
      return kDosPathNotFound;
    case ERROR_TOO_MANY_OPEN_FILES:
      return kDosTooManyOpenFiles;
    case ERROR_INVALID_HANDLE:
      return kDosInvalidHandle;
    case ERROR_NOT_READY:
    case ERROR_CRC:
    case ERROR_SECTOR_NOT_FOUND:
    case ERROR_READ_FAULT:
    case ERROR_GEN_FAILURE:
    case ERROR_IO_DEVICE:
      return kDosIoError;
    case ERROR_WRITE_FAULT:
    case ERROR_HANDLE_DISK_FULL:
    case ERROR_DISK_FULL:
    case ERROR_BROKEN_PIPE:
    case ERROR_NO_DATA:
    case ERROR_PIPE_NOT_CONNECTED:
      return kDosWriteFault;
    default:
      return kDosAccessDenied;
  }
}

int Win32OpenFile(const std::string& path, void*& file) {
  HANDLE h = CreateFileW(Utf8ToUtf16(path).c_str(), GENERIC_READ,
                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                         nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN,
                         nullptr);
  if (h == INVALID_HANDLE_VALUE) return DosErrorOf(GetLastError());
  // Devices (CON, NUL, COM1) and pipes are not files to read whole.
  if (GetFileType(h) != FILE_TYPE_DISK) {
    CloseHandle(h);
    return kDosAccessDenied;
  }
  file = h;
  return kDosOk;
}

int Win32ReadFile(void* file, uint8_t* buffer, size_t size, size_t& got) {
  got = 0;
  while (got < size) {
    DWORD want = static_cast<DWORD>(std::min<size_t>(size - got, 1 << 20));
    DWORD n = 0;
    if (!ReadFile(file, buffer + got, want, &n, nullptr)) {
      DWORD error = GetLastError();
      if (error == ERROR_HANDLE_EOF) break;
      LARGE_INTEGER back;
      back.QuadPart = -static_cast<LONGLONG>(got);
      if (got > 0) SetFilePointerEx(file, back, nullptr, FILE_CURRENT);
      got = 0;
      int dos = DosErrorOf(error);
      return dos == kDosIoError ? kDosIoError : kDosAccessDenied;
    }
    if (n == 0) break;
    got += n;
  }
  return kDosOk;
}

void Win32CloseFile(void* file) { CloseHandle(file); }

int Win32CreateFile(const std::string& path, void*& file) {
  HANDLE h = CreateFileW(Utf8ToUtf16(path).c_str(), GENERIC_WRITE, 0, nullptr,
                         CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return DosErrorOf(GetLastError());
  file = h;
  return kDosOk;
}

int Win32WriteFile(void* file, const uint8_t* data, size_t size,
                   size_t& written) {
  written = 0;
  while (written < size) {
    DWORD want = static_cast<DWORD>(std::min<size_t>(size - written, 1 << 20));
    DWORD n = 0;
    if (!WriteFile(file, data + written, want, &n, nullptr) || n == 0) {
      int dos = DosErrorOf(GetLastError());
      return dos == kDosIoError ? kDosIoError : kDosWriteFault;
    }
    written += n;
  }
  return kDosOk;
}

bool Win32ReadWhole(const std::string& path, uint64_t size, size_t limit,
                    FileBytes& bytes) {
  void* file = nullptr;
  if (Win32OpenFile(path, file) != kDosOk) return false;
  bool ok = ReadWhole(size, limit, bytes,
                      [file](char* at, size_t room, size_t& got) {
                        return Win32ReadFile(file,
                                             reinterpret_cast<uint8_t*>(at),
                                             room, got) == kDosOk;
                      });
  Win32CloseFile(file);
  return ok;
}

int Win32FindFirst(Win32Files& files, const std::string& mask,
                   uint16_t attributes, uint8_t* area, size_t area_size) {
  bool directories = (attributes & kAttributeDirectory) != 0;
  if (area_size < kAreaNameOffset + 2) return kDosNoMoreFiles;
  size_t start = MaskNameStart(mask);
  std::string directory = mask.substr(0, start);  // "", "C:", "src\" ...
  std::string_view pattern = std::string_view(mask).substr(start);
  std::wstring wide_directory = Utf8ToUtf16(directory);

  WIN32_FIND_DATAW data;
  HANDLE search = FindFirstFileExW((wide_directory + L"*").c_str(),
                                   FindExInfoBasic, &data,
                                   FindExSearchNameMatch, nullptr,
                                   FIND_FIRST_EX_LARGE_FETCH);
  if (search == INVALID_HANDLE_VALUE) {
    DWORD error = GetLastError();
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_NO_MORE_FILES) {
      return kDosNoMoreFiles;
    }
    return error == ERROR_ACCESS_DENIED ? kDosAccessDenied : kDosPathNotFound;
  }
  std::vector<FoundFile> found;
  do {
    std::string name = Utf16ToUtf8(data.cFileName);
    DWORD kind = data.dwFileAttributes;
    // A directory when asked for: a real one, not hidden, and not a link
    // or junction, which could lead back up.
    bool is_directory =
        directories && (kind & FILE_ATTRIBUTE_DIRECTORY) &&
        !(kind & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                  FILE_ATTRIBUTE_REPARSE_POINT));
    if (name.empty() || name[0] == '.' ||
        (!is_directory && (kind & kNotNormal)) ||
        !WildcardMatch(pattern, name)) {
      continue;
    }
    if (is_directory) {
      FoundFile f;
      f.name = std::move(name);
      f.directory = true;
      PackTime(data.ftLastWriteTime, f.time, f.date);
      found.push_back(std::move(f));
      continue;
    }
    uint64_t size = (uint64_t{data.nFileSizeHigh} << 32) | data.nFileSizeLow;
    FILETIME written = data.ftLastWriteTime;
    if ((data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) &&
        !FollowLink(wide_directory + data.cFileName, size, written)) {
      continue;
    }
    FoundFile f;
    f.name = std::move(name);
    f.size = size;
    PackTime(written, f.time, f.date);
    found.push_back(std::move(f));
  } while (FindNextFileW(search, &data));
  FindClose(search);
  return StartSearch(files.searches, directory, std::move(found), area,
                     area_size);
}

int Win32FindNext(Win32Files& files, uint8_t* area, size_t area_size) {
  return ContinueSearch(files.searches, area, area_size);
}

}  // namespace pc
