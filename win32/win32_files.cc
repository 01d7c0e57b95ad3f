// Directory search and read-only file handles with the Win32 file calls.
#include "win32/win32_files.h"

#include <windows.h>

#include <algorithm>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/machine.h"
#include "platform/read_whole.h"
#include "platform/utf16.h"
#include "platform/wildcard.h"

namespace pc {
namespace {

// A search enters the mask's directory by handle, lists it whole, filters the entries and gives
// the rest to the search table. A later open looks its path up in that table and goes through the
// same directory's handle, or opens the plain path when no search handed the name out. A
// whole-file read is split in two: the lookup happens when the read is made, the opening and
// reading when it runs. Win32 errors become DOS numbers before they reach the caller, who owns an
// opened handle and closes it with Win32CloseFile.
constexpr DWORD kNotNormal = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE |
                             FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;

// Gives the time in local time, as DOS keeps it. A DOS date cannot be earlier than 1980, so an
// older file makes the conversion fail and takes the fallback.
void PackTime(uint64_t written_time, uint16_t& time, uint16_t& date) {
  FILETIME written, local;
  written.dwLowDateTime = static_cast<DWORD>(written_time);
  written.dwHighDateTime = static_cast<DWORD>(written_time >> 32);
  WORD t = 0, d = 0;
  if (!FileTimeToLocalFileTime(&written, &local) ||
      !FileTimeToDosDateTime(&local, &d, &t)) {
    t = 0;
    // A DOS date holds the years since 1980 from bit 9, the month from bit 5 and the day in the
    // low five bits: year 0, month 1, day 1 is 0x21. A plain 0 would have month 0 and day 0, which
    // is no date.
    d = (1 << 5) | 1;  // 1 January 1980
  }
  time = t;
  date = d;
}

// What a symbolic link or junction `name` in the directory open at
// `directory` leads to: false when it leads nowhere or to a directory;
// else its size and time.
bool FollowLink(void* directory, const std::wstring& name, uint64_t& size,
                uint64_t& written) {
  void* h = nullptr;
  // The options do not ask for the reparse point itself, so the open goes through the link and the
  // information read below is the target's.
  if (OpenInDirectory(directory, name, FILE_READ_ATTRIBUTES, 0, h) != 0) {
    return false;
  }
  BY_HANDLE_FILE_INFORMATION info;
  // The target must be normal too: a link to a hidden or system file is left out just as one to a
  // directory is.
  bool ok = GetFileInformationByHandle(h, &info) &&
            (info.dwFileAttributes & kNotNormal) == 0;
  CloseHandle(h);
  if (!ok) return false;
  size = (uint64_t{info.nFileSizeHigh} << 32) | info.nFileSizeLow;
  written = (uint64_t{info.ftLastWriteTime.dwHighDateTime} << 32) |
            info.ftLastWriteTime.dwLowDateTime;
  return true;
}

// Devices (CON, NUL, COM1) and pipes are not files to read whole.
int KeepDiskFile(HANDLE h, void*& file) {
  // Takes over `h`: it is closed on refusal and passed on in `file` otherwise, so callers have
  // nothing to close when this fails.
  if (GetFileType(h) != FILE_TYPE_DISK) {
    CloseHandle(h);
    return kDosAccessDenied;
  }
  file = h;
  return kDosOk;
}

// The DOS error of a directory that cannot be opened or listed.
int DirectoryError(unsigned long error) {
  // For a directory, "file not found" means that the path is missing, so these codes are sorted
  // out before DosErrorOf, which would report a missing file.
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_INVALID_NAME:
      return kDosPathNotFound;
    case ERROR_FILENAME_EXCED_RANGE:
      return kDosNameTooLong;
    default:
      return DosErrorOf(error);
  }
}

// The directory a search that handed out the name at the end of `path`
// listed (nullptr when none did), and the name.
std::shared_ptr<Win32Directory> FoundIn(const Win32Files& files,
                                        const std::string& path,
                                        std::wstring& name) {
  const HostSearch* search = HandedOutBy(files.searches, path);
  if (search == nullptr || search->directory == nullptr) return nullptr;
  // The prefix is the part of the mask before its pattern, so the rest is the bare name: with the
  // prefix "src\", the path "src\a.pas" gives "a.pas".
  name = Utf8ToUtf16(path.substr(search->prefix.size()));
  // Win32FindFirst stores a Win32Directory in each search it starts, which makes the cast valid.
  // The shared pointer keeps the handle open while the caller uses it.
  return std::static_pointer_cast<Win32Directory>(search->directory);
}

// Opens `name` for reading in the directory open at `directory`.
int OpenFoundFile(void* directory, const std::wstring& name, void*& file) {
  void* h = nullptr;
  // FILE_NON_DIRECTORY_FILE makes the open fail when the name is a directory by now.
  DWORD error = OpenInDirectory(directory, name, GENERIC_READ,
                                FILE_NON_DIRECTORY_FILE | FILE_SEQUENTIAL_ONLY,
                                h);
  if (error != 0) return DosErrorOf(error);
  return KeepDiskFile(h, file);
}

// Closes `file` whether the read succeeds or not, so callers must not use the handle afterwards.
bool ReadWholeHandle(void* file, uint64_t size, size_t limit,
                     FileBytes& bytes) {
  bool ok = ReadWhole(size, limit, bytes,
                      [file](char* at, size_t room, size_t& got) {
                        return Win32ReadFile(file,
                                             reinterpret_cast<uint8_t*>(at),
                                             room, got) == kDosOk;
                      });
  Win32CloseFile(file);
  return ok;
}

}  // namespace

// Codes not listed become access denied, and so would 0: callers must check for success before
// they ask.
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
  // Full sharing lets other programs write, rename or delete the file while it is open here.
  // Without FILE_FLAG_BACKUP_SEMANTICS Windows refuses to open a directory this way, with access
  // denied.
  HANDLE h = CreateFileW(LongPathForm(path).c_str(), GENERIC_READ,
                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                         nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN,
                         nullptr);
  if (h == INVALID_HANDLE_VALUE) return DosErrorOf(GetLastError());
  return KeepDiskFile(h, file);
}

int Win32OpenFound(const Win32Files& files, const std::string& path,
                   void*& file) {
  std::wstring name;
  std::shared_ptr<Win32Directory> directory = FoundIn(files, path, name);
  if (directory == nullptr) return Win32OpenFile(path, file);
  return OpenFoundFile(directory->handle, name, file);
}

int Win32ReadFile(void* file, uint8_t* buffer, size_t size, size_t& got) {
  got = 0;
  while (got < size) {
    // ReadFile counts in 32 bits, so a large request goes in steps of at most 1 MiB: 2.5 MiB takes
    // two full steps and a half one.
    DWORD want = static_cast<DWORD>(std::min<size_t>(size - got, 1 << 20));
    DWORD n = 0;
    if (!ReadFile(file, buffer + got, want, &n, nullptr)) {
      DWORD error = GetLastError();
      if (error == ERROR_HANDLE_EOF) break;
      LARGE_INTEGER back;
      // Steps that succeeded before the error have moved the position, so it goes back by their
      // sum: after one full step, by 1048576 bytes. The error code was fetched first because this
      // call may replace it.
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
  // With no sharing, nobody else can open the file until this handle is closed.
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
    // A write that takes nothing counts as a failure, or the loop would never end. `written` keeps
    // what earlier steps wrote.
    if (!WriteFile(file, data + written, want, &n, nullptr) || n == 0) {
      int dos = DosErrorOf(GetLastError());
      return dos == kDosIoError ? kDosIoError : kDosWriteFault;
    }
    written += n;
  }
  return kDosOk;
}

std::function<bool(FileBytes&)> Win32WholeFileRead(const Win32Files& files,
                                      const std::string& path, uint64_t size,
                                      size_t limit) {
  // The search table is consulted here, on the calling thread; the returned work uses only its own
  // copies and so can run on another.
  std::wstring name;
  std::shared_ptr<Win32Directory> directory = FoundIn(files, path, name);
  if (directory == nullptr) {
    return [path, size, limit](FileBytes& bytes) {
      void* file = nullptr;
      return Win32OpenFile(path, file) == kDosOk &&
             ReadWholeHandle(file, size, limit, bytes);
    };
  }
  // The work holds the directory: the walk may have left it meanwhile.
  return [directory, name = std::move(name), size, limit](FileBytes& bytes) {
    void* file = nullptr;
    return OpenFoundFile(directory->handle, name, file) == kDosOk &&
           ReadWholeHandle(file, size, limit, bytes);
  };
}

FileNow Win32ReadFileNow(const std::string& path, size_t limit,
                         FileBytes& bytes) {
  void* file = nullptr;
  int error = Win32OpenFile(path, file);
  if (error == kDosIoError || error == kDosTooManyOpenFiles) {
    return FileNow::unsure;
  }
  if (error != kDosOk) return FileNow::none;
  // Read to its end, as the program reads it: the size only says how much
  // room the first read gets.
  LARGE_INTEGER size;
  if (!GetFileSizeEx(file, &size)) size.QuadPart = 0;
  // ReadWholeHandle closes the file, so no close follows on either result.
  return ReadWholeHandle(file, static_cast<uint64_t>(size.QuadPart), limit,
                         bytes)
             ? FileNow::read
             : FileNow::unsure;
}

int Win32FindFirst(Win32Files& files, const std::string& mask,
                   uint16_t attributes, uint8_t* area, size_t area_size) {
  bool directories = (attributes & kAttributeDirectory) != 0;
  // The area needs room for at least one character of a name and its final zero.
  if (area_size < kAreaNameOffset + 2) return kDosNoMoreFiles;
  // For "src\*.pas" the name starts at 4: the prefix is "src\" and the pattern "*.pas". The prefix
  // keeps its separator, so that prefix and name joined give the path that FoundIn takes apart
  // again.
  size_t start = MaskNameStart(mask);
  std::string prefix = mask.substr(0, start);  // "", "C:", "src\" ...
  std::string_view pattern = std::string_view(mask).substr(start);
  std::shared_ptr<Win32Directory> directory;
  DWORD error = EnterDirectory(files.walk, prefix, directory);
  if (error == kNoLongerDirectory) return kDosNoMoreFiles;
  if (error != 0) return DirectoryError(error);
  std::vector<Win32Entry> entries;
  error = ListDirectory(directory->handle, entries);
  if (error != 0) return DirectoryError(error);

  std::vector<std::string> subdirectories;
  std::vector<FoundFile> found;
  for (Win32Entry& entry : entries) {
    std::string name = Utf16ToUtf8(entry.name);
    DWORD kind = entry.attributes;
    // A directory when asked for: a real one, not hidden, and not a link
    // or junction, which could lead back up.
    bool is_directory =
        directories && (kind & FILE_ATTRIBUTE_DIRECTORY) &&
        !(kind & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                  FILE_ATTRIBUTE_REPARSE_POINT));
    // A hidden directory, or a link to one, fails the test above and still carries the directory
    // bit, so kNotNormal drops it here even when directories were asked for.
    if (name.empty() || name[0] == '.' ||
        (!is_directory && (kind & kNotNormal)) ||
        !WildcardMatch(pattern, name)) {
      continue;
    }
    FoundFile f;
    uint64_t written = entry.written;
    if (is_directory) {
      f.directory = true;
      subdirectories.push_back(name);
    } else {
      f.size = entry.size;
      // The listing describes the link itself, so the size and time are replaced by the target's;
      // a link that leads to no normal file is dropped.
      if ((kind & FILE_ATTRIBUTE_REPARSE_POINT) &&
          !FollowLink(directory->handle, entry.name, f.size, written)) {
        continue;
      }
    }
    f.name = std::move(name);
    PackTime(written, f.time, f.date);
    found.push_back(std::move(f));
  }
  // The walk enters only the subdirectories that a search handed out.
  std::sort(subdirectories.begin(), subdirectories.end());
  NoteSubdirectories(files.walk.parts, subdirectories);
  // Read before the call: the order in which arguments are evaluated is not fixed, and `directory`
  // could already be moved from.
  uint32_t number = directory->number;
  return StartSearch(files.searches, std::move(prefix), std::move(found), area,
                     area_size, std::move(directory), number);
}

// The listing was gathered whole by Win32FindFirst, so the directory is not listed again here.
int Win32FindNext(Win32Files& files, uint8_t* area, size_t area_size) {
  return ContinueSearch(files.searches, area, area_size);
}

}  // namespace pc
