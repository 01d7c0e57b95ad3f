// The files of the directories that resolution looks into, each directory
// listed once through the directory search (the scan's own way to the
// file system), so that looking a name up is a hash lookup, not a call to
// the host.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

class DirectoryCache {
 public:
  // The size of the normal file `name` (as on disk, byte for byte) in
  // `directory` (a plain path: "" or ending in "/"), or nothing.
  std::optional<double> Find(const std::string& directory,
                             std::string_view name);

 private:
  // Names looked up as views, without making a string of each.
  struct NameHash {
    using is_transparent = void;
    size_t operator()(std::string_view name) const {
      return std::hash<std::string_view>()(name);
    }
  };
  using Listing =
      std::unordered_map<std::string, double, NameHash, std::equal_to<>>;
  std::unordered_map<std::string, Listing> listings_;
};
