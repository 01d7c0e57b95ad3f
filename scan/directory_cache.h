// Whether a file is there, for resolution: each name asked of the
// directory search (the scan's own way to the file system) once, by its
// exact name, so that the host lists each directory once and looks the
// name up there; every later question about it is a hash lookup here.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

class DirectoryCache {
 public:
  // The size of the normal file `name` (byte for byte as on disk) in
  // `directory` (a plain path: "" or ending in "/"), or nothing.
  std::optional<double> Find(std::string_view directory,
                             std::string_view name);

 private:
  // Paths looked up as views, without making a string of each.
  struct PathHash {
    using is_transparent = void;
    size_t operator()(std::string_view path) const {
      return std::hash<std::string_view>()(path);
    }
  };
  std::unordered_map<std::string, std::optional<double>, PathHash,
                     std::equal_to<>>
      found_;
  std::string path_;
};
