// The include files of a configuration's reading, found the way the unit
// graph finds an include and read through DOS on the program's thread, as
// the scan reads its files: in the directory of the file that holds the
// directive, then in each directory of the include path, then in the
// directory of the run's first file; the name in its own case, then in
// lower case; a name without an extension also with .inc, .pp and .pas
// after it; a name that begins with "*" with the holder's name before its
// extension.
//
// Each lookup is made once (by the holder's directory and the name), and
// each file read once: the texts are kept for the run, as a configuration
// reads the same include for file after file.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "scan/modern_scanner.h"

class IncludeFiles {
 public:
  explicit IncludeFiles(std::vector<std::string> include_path)
      : include_path_(std::move(include_path)) {}

  // The directory of the run's first file, from its path; only the first
  // call counts.
  void NoteFirstFile(std::string_view path);

  // As an IncludeReader: the file found and its text.
  bool Read(std::string_view holder, std::string_view name, std::string& path,
            std::string& text);

  // This object's Read as an IncludeReader; it must outlive the reader.
  IncludeReader Reader();

 private:
  // The path of the file found for a lookup, or none.
  const std::optional<std::string>& Find(std::string_view holder,
                                         std::string_view name);
  std::vector<std::string> include_path_;
  std::string first_directory_;
  bool first_noted_ = false;
  std::unordered_map<std::string, std::optional<std::string>> found_;
  std::unordered_map<std::string, std::string> texts_;  // by path
};

// The names an include directive's `name` may stand for, in the order they
// are tried, `holder` being the file that holds the directive.
std::vector<std::string> IncludeCandidates(std::string_view holder,
                                           std::string_view name);
