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
  kept.resize(masks.size());
  walked.resize(masks.size(), false);
}

ScanEntry FileSearch::EntryOf(const DirEntry& entry) const {
  ScanEntry found;
  found.path = directory + relative + entry.name;
  found.name = (name_with_directory ? directory : std::string()) + relative +
               entry.name;
  found.size = entry.size;
  return found;
}

void FileSearch::BeginMask() {
  size_t index = mask_index++;
  if (walked[index]) {
    handing = &kept[index];
    handed = 0;
    return;
  }
  const std::string& mask = masks[index];
  directory = DirectoryPart(mask);
  pattern = mask.substr(directory.size());
  relative.clear();
  companions.clear();
  if (recursive) {
    // A tree is walked once for all its masks: each directory listed
    // once, not once a mask.
    for (size_t later = index + 1; later < masks.size(); ++later) {
      if (!walked[later] && DirectoryPart(masks[later]) == directory) {
        companions.push_back(later);
        walked[later] = true;
      }
    }
  }
  EnterDirectory();
}

void FileSearch::EnterDirectory() {
  search = std::make_unique<FindFiles>(directory + relative + pattern, 0);
  if (!recursive) return;
  for (size_t companion : companions) {
    std::string file_part = masks[companion].substr(directory.size());
    FindFiles files(directory + relative + file_part, 0);
    while (std::optional<DirEntry> entry = files.Next()) {
      kept[companion].push_back(EntryOf(*entry));
    }
  }
  // The subdirectories are listed whole before any is entered: only one
  // search runs at a time.
  std::vector<std::string> below;
  FindFiles directories(
      directory + relative + "*",
      pc::kAttributeDirectory | pc::kAttributeOnlyDirectories);
  while (std::optional<DirEntry> entry = directories.Next()) {
    if (entry->directory) below.push_back(relative + entry->name + "/");
  }
  pending.insert(pending.end(), below.rbegin(), below.rend());
}

std::optional<ScanEntry> FileSearch::Next() {
  for (;;) {
    std::optional<ScanEntry> found;
    if (handing != nullptr) {
      if (handed == handing->size()) {
        std::vector<ScanEntry>().swap(*handing);
        handing = nullptr;
        continue;
      }
      found = (*handing)[handed++];
    } else if (search == nullptr) {
      if (!pending.empty()) {
        relative = std::move(pending.back());
        pending.pop_back();
        EnterDirectory();
      } else if (mask_index < masks.size()) {
        BeginMask();
      } else {
        return std::nullopt;
      }
      continue;
    } else {
      std::optional<DirEntry> entry = search->Next();
      if (!entry) {
        search.reset();
        continue;
      }
      found = EntryOf(*entry);
    }
    if (masks.size() > 1 && !seen.insert(found->path).second) continue;
    return found;
  }
}
