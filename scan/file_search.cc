// Walking the masks and, with recursion, the directory trees below them.
#include "scan/file_search.h"

#include "platform/find_area.h"
#include "platform/wildcard.h"

namespace {

std::string DirectoryPart(const std::string& mask) {
  return mask.substr(0, pc::MaskNameStart(mask));
}

}  // namespace

FileSearch::FileSearch(std::vector<std::string> search_masks, bool recurse)
    : masks(std::move(search_masks)), recursive(recurse) {
  for (const std::string& mask : masks) {
    if (DirectoryPart(mask) != DirectoryPart(masks.front())) {
      name_with_directory = true;
    }
  }
}

std::optional<ScanEntry> FileSearch::Next() {
  for (;;) {
    if (search == nullptr) {
      if (!pending.empty()) {
        relative = std::move(pending.back());
        pending.pop_back();
      } else if (mask_index < masks.size()) {
        const std::string& mask = masks[mask_index++];
        directory = DirectoryPart(mask);
        pattern = mask.substr(directory.size());
        relative.clear();
      } else {
        return std::nullopt;
      }
      search = std::make_unique<FindFiles>(directory + relative + pattern, 0);
      if (recursive) {
        // The subdirectories are listed whole before any is entered: only
        // one search runs at a time.
        std::vector<std::string> below;
        FindFiles directories(
            directory + relative + "*",
            pc::kAttributeDirectory | pc::kAttributeOnlyDirectories);
        while (std::optional<DirEntry> entry = directories.Next()) {
          if (entry->directory) below.push_back(relative + entry->name + "/");
        }
        pending.insert(pending.end(), below.rbegin(), below.rend());
      }
    }
    std::optional<DirEntry> entry = search->Next();
    if (!entry) {
      search.reset();
      continue;
    }
    ScanEntry found;
    found.path = directory + relative + entry->name;
    found.name = (name_with_directory ? directory : std::string()) + relative +
                 entry->name;
    found.size = entry->size;
    if (masks.size() > 1 && !seen.insert(found.path).second) continue;
    return found;
  }
}
