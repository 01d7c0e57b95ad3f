// The walk over the directories that the searches list, by handles.
#include "win32/win32_directories.h"

#include <windows.h>
#include <winternl.h>

#include "platform/utf16.h"

namespace pc {
namespace {

constexpr DWORD kShareAll =
    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
constexpr DWORD kListAccess = FILE_LIST_DIRECTORY | FILE_READ_ATTRIBUTES;

// What the directory open at `handle` is: its number in the walk (by its
// volume and index, however its path was spelled), whether it is a
// directory and whether a reparse point.
DWORD Identify(Win32Walk& walk, HANDLE handle, uint32_t& number,
               bool& directory, bool& reparse) {
  BY_HANDLE_FILE_INFORMATION info;
  if (!GetFileInformationByHandle(handle, &info)) return GetLastError();
  directory = (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  reparse = (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
  uint64_t index = (uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow;
  auto [entry, added] = walk.numbers.try_emplace(
      {info.dwVolumeSerialNumber, index},
      static_cast<uint32_t>(walk.numbers.size() + 1));
  number = entry->second;
  return 0;
}

// Whether `name` in the directory open at `parent`, which could not be
// opened as a directory, is there but no directory now: a file, or a
// reparse point (which some systems do not open as a directory at all).
bool NoLongerDirectory(HANDLE parent, const std::string& name) {
  HANDLE handle = nullptr;
  if (OpenInDirectory(parent, Utf8ToUtf16(name), FILE_READ_ATTRIBUTES,
                      FILE_OPEN_REPARSE_POINT | FILE_OPEN_FOR_BACKUP_INTENT,
                      handle) != 0) {
    return false;
  }
  FILE_BASIC_INFO info;
  bool found = GetFileInformationByHandleEx(handle, FileBasicInfo, &info,
                                            sizeof info) != 0;
  CloseHandle(handle);
  return found &&
         ((info.FileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 ||
          (info.FileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0);
}

// Keeps the first `count` levels.
void Truncate(Win32Walk& walk, size_t count) {
  if (walk.levels.size() > count) walk.levels.resize(count);
  TruncateLevels(walk.parts, count);
}

}  // namespace

Win32Directory::~Win32Directory() {
  if (handle != nullptr) CloseHandle(handle);
}

unsigned long OpenInDirectory(void* directory, const std::wstring& name,
                              unsigned long access, unsigned long options,
                              void*& handle) {
  if (name.size() * sizeof(wchar_t) > 0xFFFF) return ERROR_FILENAME_EXCED_RANGE;
  UNICODE_STRING text;
  text.Buffer = const_cast<PWSTR>(name.c_str());
  text.Length = static_cast<USHORT>(name.size() * sizeof(wchar_t));
  text.MaximumLength = text.Length;
  OBJECT_ATTRIBUTES attributes;
  InitializeObjectAttributes(&attributes, &text, OBJ_CASE_INSENSITIVE,
                             directory, nullptr);
  IO_STATUS_BLOCK status;
  HANDLE opened = nullptr;
  NTSTATUS result = NtCreateFile(
      &opened, access | SYNCHRONIZE, &attributes, &status, nullptr, 0,
      kShareAll, FILE_OPEN, options | FILE_SYNCHRONOUS_IO_NONALERT, nullptr, 0);
  if (result < 0) return RtlNtStatusToDosError(result);
  handle = opened;
  return 0;
}

std::wstring LongPathForm(const std::string& path) {
  std::wstring wide = Utf8ToUtf16(path);
  // Windows keeps room for an 8.3 name below its old limit.
  if (wide.size() < MAX_PATH - 12 || wide.rfind(L"\\\\?\\", 0) == 0) {
    return wide;
  }
  DWORD size = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
  if (size == 0) return wide;
  std::wstring full(size, L'\0');
  size = GetFullPathNameW(wide.c_str(), size, full.data(), nullptr);
  full.resize(size);
  if (full.rfind(L"\\\\", 0) == 0) return L"\\\\?\\UNC\\" + full.substr(2);
  return L"\\\\?\\" + full;
}

unsigned long EnterDirectory(Win32Walk& walk, std::string_view prefix,
                             std::shared_ptr<Win32Directory>& directory) {
  WalkStep step = FindWalkStep(walk.parts, prefix);
  if (step.kind == WalkStep::kSame) {
    Truncate(walk, step.level + 1);
    directory = walk.levels.back();
    return 0;
  }
  HANDLE handle = nullptr;
  bool below = step.kind == WalkStep::kSubdirectory;
  if (below) {
    Truncate(walk, step.level + 1);
    DWORD error = OpenInDirectory(
        walk.levels.back()->handle, Utf8ToUtf16(step.name), kListAccess,
        FILE_DIRECTORY_FILE | FILE_OPEN_REPARSE_POINT |
            FILE_OPEN_FOR_BACKUP_INTENT,
        handle);
    if (error != 0) {
      return NoLongerDirectory(walk.levels.back()->handle, step.name)
                 ? kNoLongerDirectory
                 : error;
    }
  } else {
    Truncate(walk, 0);
    // The directory itself: "." of the current one, "C:." of a drive's.
    std::string path(prefix);
    if (path.empty() || path.back() == ':' || path.back() == '\\' ||
        path.back() == '/') {
      path += '.';
    }
    handle = CreateFileW(LongPathForm(path).c_str(), kListAccess, kShareAll,
                         nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS,
                         nullptr);
    if (handle == INVALID_HANDLE_VALUE) return GetLastError();
  }
  auto held = std::make_shared<Win32Directory>();
  held->handle = handle;
  bool is_directory = false, reparse = false;
  DWORD error = Identify(walk, handle, held->number, is_directory, reparse);
  if (error != 0) return error;
  // A subdirectory that became a junction or a link since its listing is
  // not followed; the mask's own directory may be one.
  if (below && (reparse || !is_directory)) return kNoLongerDirectory;
  if (!is_directory) return ERROR_DIRECTORY;
  walk.levels.push_back(held);
  PushLevel(walk.parts, prefix);
  directory = std::move(held);
  return 0;
}

unsigned long ListDirectory(void* directory, std::vector<Win32Entry>& entries) {
  // 64 KB, aligned for the records in it.
  std::vector<LONGLONG> buffer(8192);
  DWORD bytes = static_cast<DWORD>(buffer.size() * sizeof(LONGLONG));
  FILE_INFO_BY_HANDLE_CLASS kind = FileIdBothDirectoryRestartInfo;
  for (;;) {
    if (!GetFileInformationByHandleEx(directory, kind, buffer.data(), bytes)) {
      DWORD error = GetLastError();
      return error == ERROR_NO_MORE_FILES || error == ERROR_FILE_NOT_FOUND
                 ? 0
                 : error;
    }
    kind = FileIdBothDirectoryInfo;
    const char* at = reinterpret_cast<const char*>(buffer.data());
    for (;;) {
      const auto* info = reinterpret_cast<const FILE_ID_BOTH_DIR_INFO*>(at);
      Win32Entry entry;
      entry.name.assign(info->FileName, info->FileNameLength / sizeof(WCHAR));
      if (entry.name != L"." && entry.name != L"..") {
        entry.attributes = info->FileAttributes;
        entry.size = static_cast<uint64_t>(info->EndOfFile.QuadPart);
        entry.written = static_cast<uint64_t>(info->LastWriteTime.QuadPart);
        entries.push_back(std::move(entry));
      }
      if (info->NextEntryOffset == 0) break;
      at += info->NextEntryOffset;
    }
  }
}

}  // namespace pc
