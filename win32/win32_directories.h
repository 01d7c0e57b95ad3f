// The directories that the searches list on Windows, held by their handles.
// A subdirectory that a search handed out is opened relative to its
// parent's handle without following a reparse point (a directory swapped
// for a junction or a link after its listing leads nowhere else), a
// directory is listed through its handle, and the files a search handed
// out are opened relative to their directory's handle: so the depth of a
// tree does not matter, and a mask's own directory of a path longer than
// Windows takes is opened in its long form. Handles are not scarce: every
// level of the walk, and every search, keeps its directory's open.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/walk_levels.h"

namespace pc {

struct Win32Directory {
  ~Win32Directory();  // closes the handle
  void* handle = nullptr;  // a HANDLE
  uint32_t number = 0;     // the walk's number for its volume and index
};

struct Win32Walk {
  WalkLevels parts;
  std::vector<std::shared_ptr<Win32Directory>> levels;
  std::map<std::pair<unsigned long, uint64_t>, uint32_t> numbers;
};

// The result of EnterDirectory for a subdirectory that is no directory now
// (it became a reparse point, or a file): it is left out, as a link to a
// directory always is.
constexpr unsigned long kNoLongerDirectory = 0xFFFFFFFFul;

// Makes the directory of `prefix` (a mask's directory part as the program
// wrote it) the walk's last, open, and gives it in `directory`. Gives 0,
// kNoLongerDirectory or the Win32 error of the failure.
unsigned long EnterDirectory(Win32Walk& walk, std::string_view prefix,
                             std::shared_ptr<Win32Directory>& directory);

// Opens `name` in the directory open at `directory` with `access` and the
// NtCreateFile `options`; gives 0 or the Win32 error.
unsigned long OpenInDirectory(void* directory, const std::wstring& name,
                              unsigned long access, unsigned long options,
                              void*& handle);

// A path as Windows takes it whatever its length: one longer than the old
// limit in the long form of its full path.
std::wstring LongPathForm(const std::string& path);

// One name of a directory's listing.
struct Win32Entry {
  std::wstring name;
  unsigned long attributes = 0;
  uint64_t size = 0;
  uint64_t written = 0;  // FILETIME, as one number
};
// Lists the directory open at `directory`, "." and ".." left out. Gives 0
// or the Win32 error.
unsigned long ListDirectory(void* directory, std::vector<Win32Entry>& entries);

}  // namespace pc
