// The include files of a configuration's reading, found by the include
// lookup (the unit graph's too) and read through DOS on the program's
// thread, as the scan reads its files; the run's first directory is its
// first mask's.
//
// Each lookup is made once (by the holder's directory and the name), and
// the texts found are kept, as a configuration reads the same include for
// file after file: the most recently used of them, up to kKeptIncludeBytes
// (a text let go is read again when it is included next). The read-ahead's workers
// read from what the program's thread has found so far, and miss the rest:
// the file is then read again in its turn. So a worker never opens a file,
// and finds exactly what the turn would. The first lookup that each
// reading ahead missed is made on the program's thread before the next
// turn (ResolveMissed), so that the files read ahead after it, which
// often include the same file, find it: a lookup depends on the files
// there only, not on when it is made.
#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/read_whole.h"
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
  // call counts.
  void NoteFirstFile(std::string_view path);

  // As an IncludeReader, on the program's thread: the file found and its
  // text.
  bool Read(std::string_view holder, std::string_view name, std::string& path,
            std::shared_ptr<const std::string>& text);

  // As an IncludeReader, on any thread: what Read found for the same
  // lookup; a lookup not made yet is a miss. On the thread that made this
  // object (the program's), which reads a file ahead only when it is the
  // file's turn, it is Read itself: a miss there would only have the same
  // reading made twice.
  bool ReadAhead(std::string_view holder, std::string_view name,
                 std::string& path, std::shared_ptr<const std::string>& text);

  // Whether ReadAhead missed on this thread since the last call.
  static bool TakeMiss();

  // On the program's thread: makes the lookups that readings ahead missed
  // first, as Read would.
  void ResolveMissed();

  // This object's Read and ReadAhead as IncludeReaders; it must outlive
  // them.
  IncludeReader Reader();
  IncludeReader AheadReader();

 private:
  // The path of the file found for a lookup, or none.
  std::optional<std::string> Find(std::string_view holder,
                                  std::string_view name);
  static std::string Key(std::string_view holder, std::string_view name);
  // On the program's thread: the text of the file at `path`, kept or read
  // now (and kept); null when it cannot be read.
  std::shared_ptr<const std::string> TextOf(const std::string& path);
  IncludePlaces places_;
  bool first_noted_ = false;
  std::thread::id program_thread_ = std::this_thread::get_id();
  // Written on the program's thread, read by the workers, under `lock_`.
  mutable std::mutex lock_;
  std::unordered_map<std::string, std::optional<std::string>> found_;
  // By path.
  KeptTexts texts_;
  // What TextOf reads into, on the program's thread: kept from text to
  // text, so that it is not grown (and copied) again for each, up to
  // kLargestReadBuffer.
  static constexpr size_t kLargestReadBuffer = size_t{1} << 20;
  pc::FileBytes read_buffer_;
  // The holder and name of each reading ahead's first miss.
  std::vector<std::pair<std::string, std::string>> missed_;
};
