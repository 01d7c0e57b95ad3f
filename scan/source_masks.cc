// Looking at each mask's directory through the directory search.
#include "scan/source_masks.h"

#include <optional>
#include <string_view>

#include "dos/find_files.h"
#include "scan/file_search.h"
#include "platform/find_area.h"
#include "platform/machine.h"
#include "platform/wildcard.h"
#include "scan/source_paths.h"

namespace {

bool HasWildcard(std::string_view text) {
  return text.find_first_of("*?") != std::string_view::npos;
}

bool Separator(char c) {
  return pc::kMaskSeparators.find(c) != std::string_view::npos;
}

// `path` without its final separators, unless that leaves nothing.
std::string_view WithoutFinalSeparators(std::string_view path) {
  while (path.size() > 1 && Separator(path.back())) path.remove_suffix(1);
  return path;
}

// The name the directory search gives the directory `path` (no final
// separator) in its parent: the one written so, else one that matches
// without regard to case; nothing when there is no such directory. A
// parent that cannot be listed for another reason (no permission, no
// descriptor left) does not say the directory is missing: the name stands
// as written, and the scan names the directory with its reason.
std::optional<std::string> DirectoryName(std::string_view path) {
  std::string_view name = path.substr(pc::MaskNameStart(path));
  if (name.empty()) return std::nullopt;
  FindFiles search{std::string(path),
                   pc::kAttributeDirectory | pc::kAttributeOnlyDirectories};
  std::optional<std::string> found;
  while (std::optional<DirEntry> entry = NextListed(search)) {
    if (!entry->directory) continue;
    if (entry->name == name) return entry->name;
    if (!found) found = entry->name;
  }
  if (!found && search.error != 0 && search.error != pc::kDosPathNotFound) {
    return std::string(name);
  }
  return found;
}

// A path made of "." and ".." alone, or a root: a directory whatever the
// search says (it hands out no name that begins with ".").
bool AlwaysDirectory(std::string_view path) {
  std::string plain = NormalPath(std::string(path) + "/");
  while (plain.ends_with("../")) plain.resize(plain.size() - 3);
  return plain.empty() || plain == "/" || plain.ends_with(":/");
}

// Whether the directory part of a mask (with its final separator, or
// empty) names a directory.
bool DirectoryExists(std::string_view directory) {
  if (AlwaysDirectory(directory)) return true;
  std::string plain = NormalPath(directory);
  return DirectoryName(WithoutFinalSeparators(plain)).has_value();
}

}  // namespace

SourceMasks ExpandSourceMasks(const std::vector<std::string>& given) {
  SourceMasks result;
  for (const std::string& mask : given) {
    std::string_view path = WithoutFinalSeparators(mask);
    size_t start = pc::MaskNameStart(path);
    std::string_view directory = path.substr(0, start);
    std::string_view name = path.substr(start);
    if (!HasWildcard(name)) {
      // A directory: its sources, under its name as the search gives it.
      std::string sources;
      if (AlwaysDirectory(path)) {
        sources = Separator(path.back()) ? std::string(path)
                                         : std::string(path) + "/";
      } else if (std::optional<std::string> found = DirectoryName(path)) {
        sources = std::string(directory) + *found + "/";
      }
      if (!sources.empty()) {
        for (const char* pattern : kSourcePatterns) {
          result.masks.push_back(sources + pattern);
        }
        continue;
      }
    }
    if (!DirectoryExists(directory)) {
      result.error = "no such directory: " +
                     std::string(WithoutFinalSeparators(directory));
      return result;
    }
    if (!HasWildcard(name)) {
      FindFiles search{mask, 0};
      if (!NextListed(search)) {
        result.error = (name.find('.') == std::string_view::npos
                            ? "no such directory: "
                            : "no such file: ") +
                       std::string(path);
        return result;
      }
    }
    result.masks.push_back(mask);
  }
  return result;
}
