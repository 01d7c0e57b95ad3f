// The include files of a configuration's reading, found by the include
// lookup (the unit graph's too) and read whole by their names, on whatever
// thread reads the file that includes them: the read-ahead's workers make
// the lookups and read the texts themselves, and the program's thread
// reads an include only for a file read in its turn. The run's first
// directory is its first mask's.
//
// Each lookup is made once (by the holder's directory and the name), and
// the texts found are kept, as a configuration reads the same include for
// file after file: the most recently used of them, up to kKeptIncludeBytes
// (a text let go is read again when it is included next). A lookup depends
// on the files there only, not on when or where it is made, so that a
// worker finds exactly what the file's turn would. What the host cannot be
// sure of from a worker (a device error, no descriptor to spare: see
// pc::FileNow) is a miss there, and the file is read again in its turn,
// where the program's thread asks DOS, as the scan reads its files.
#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <vector>

#include "scan/include_files_kept.h"
#include "scan/include_lookup.h"
#include "scan/modern_scanner.h"

// What the include texts kept between files may take: as much again as the
// read-ahead's files, beside them.
constexpr size_t kKeptIncludeBytes = size_t{32} << 20;

class IncludeFiles {
 public:
  explicit IncludeFiles(const std::vector<std::string>& include_path,
                        size_t kept_bytes = kKeptIncludeBytes)
      : texts_(kept_bytes) {
    places_.include_path = PlainDirectories(include_path);
  }

  // The directory of the run's first file, from its path; only the first
  // call counts. Before any lookup.
  void NoteFirstFile(std::string_view path);

  // As an IncludeReader, on the program's thread: the file found and its
  // text.
  bool Read(std::string_view holder, std::string_view name, std::string& path,
            IncludeText& text);

  // As an IncludeReader, on any thread: Read, but that on a worker what the
  // host cannot be sure of is a miss.
  bool ReadAhead(std::string_view holder, std::string_view name,
                 std::string& path, IncludeText& text);

  // Whether ReadAhead missed on this thread since the last call.
  static bool TakeMiss();

  // This object's Read and ReadAhead as IncludeReaders; it must outlive
  // them.
  IncludeReader Reader();
  IncludeReader AheadReader();

 private:
  enum class Found { file, none, missed };
  // The lookup of `name` held by the file at `holder`, its path and text;
  // `through_dos` on the program's thread, which asks DOS what the host is
  // unsure of (else that is a miss).
  Found Look(std::string_view holder, std::string_view name, bool through_dos,
             std::string& path, IncludeText& text);
  static std::string Key(std::string_view holder, std::string_view name);
  // The text of the file at `path`, kept or read now (and kept); none when
  // there is no file to read there.
  Found TextOf(const std::string& path, bool through_dos,
               IncludeText& text);
  IncludePlaces places_;
  bool first_noted_ = false;
  std::thread::id program_thread_ = std::this_thread::get_id();
  // Made and read on any thread, under `lock_`.
  std::mutex lock_;
  std::unordered_map<std::string, std::optional<std::string>> found_;
  // By path.
  KeptTexts texts_;
};
