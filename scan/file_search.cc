// Walking the masks and, with recursion, the directory trees below them.
#include "scan/file_search.h"

#include <new>

#include "platform/find_area.h"
#include "platform/wildcard.h"
#include "runtime/errors.h"

namespace {

// More patterns with wildcards than this are not matched against each
// file: every file is then remembered, as a set serves any number.
constexpr size_t kMostMatchedPatterns = 32;

}  // namespace

FileSearch::FileSearch(std::vector<std::string> search_masks, bool recurse,
                       bool sizes_later)
    : masks(std::move(search_masks)),
      recursive(recurse),
      file_attributes(sizes_later ? pc::kAttributeSizesLater : 0) {
  companions.resize(masks.size());
  kept.resize(masks.size());
  walked_earlier.resize(masks.size(), false);
  // The first mask of each directory, by directory.
  std::unordered_map<std::string, size_t> first_of;
  for (size_t i = 0; i < masks.size(); ++i) {
    size_t start = pc::MaskNameStart(masks[i]);
    directories.push_back(masks[i].substr(0, start));
    patterns.push_back(masks[i].substr(start));
    if (directories[i] != directories.front()) name_with_directory = true;
    // A tree is walked once for all its masks: each directory listed
    // once, not once a mask.
    auto [first, is_first] = first_of.try_emplace(directories[i], i);
    if (recursive && !is_first) {
      companions[first->second].push_back(i);
      walked_earlier[i] = true;
    }
    if (patterns[i].find_first_of("*?") == std::string::npos) {
      literal_masks[pc::FoldedName(patterns[i])].push_back(i);
    } else {
      wildcard_masks.push_back(i);
    }
  }
  names_apart = PatternsApart(patterns, kMostMatchedPatterns);
}

bool PatternsApart(const std::vector<std::string>& patterns,
                   size_t most_ends) {
  // Each pattern in lower case: a name, or the end a star stands before.
  std::unordered_set<std::string> names;
  std::vector<std::string> ends;
  for (const std::string& pattern : patterns) {
    size_t wildcard = pattern.find_first_of("*?");
    if (wildcard == std::string::npos) {
      if (!names.insert(pc::FoldedName(pattern)).second) return false;
    } else if (wildcard == 0 && pattern[0] == '*' &&
               pattern.find_first_of("*?", 1) == std::string::npos) {
      if (ends.size() == most_ends) return false;
      ends.push_back(pc::FoldedName(std::string_view(pattern).substr(1)));
    } else {
      return false;
    }
  }
  // A star and an end match the names that end so: two of them meet
  // where one end ends the other, and an end meets a name that it ends.
  for (size_t i = 0; i < ends.size(); ++i) {
    for (size_t j = i + 1; j < ends.size(); ++j) {
      if (ends[i].ends_with(ends[j]) || ends[j].ends_with(ends[i])) {
        return false;
      }
    }
    for (const std::string& name : names) {
      if (name.ends_with(ends[i])) return false;
    }
  }
  return true;
}

namespace {

// Which file an entry is, for `seen`: its directory's number and its name
// there, or its path when the host numbers no directory.
std::string Identity(const ScanEntry& entry) {
  if (entry.directory_number == 0) return entry.path;
  std::string identity(4, '\0');
  for (int i = 0; i < 4; ++i) {
    identity[static_cast<size_t>(i)] =
        static_cast<char>(entry.directory_number >> (8 * i));
  }
  return identity.append(entry.path, entry.name_start);
}

}  // namespace

namespace {

// The scan's entry for the file `name` of the directory `relative` below
// the mask's `directory`, written over what `found` held, in the room its
// strings have: a search that hands out into the same entry makes no
// strings a file.
void WriteEntry(const std::string& directory, std::string_view relative,
                std::string_view name, bool name_with_directory,
                double size, bool size_told, uint32_t directory_number,
                ScanEntry& found) {
  found.path.assign(directory).append(relative).append(name);
  found.directory_number = directory_number;
  found.name_start = found.path.size() - name.size();
  found.name.clear();
  if (name_with_directory) found.name.append(directory);
  found.name.append(relative).append(name);
  found.size = size;
  found.size_told = size_told;
  found.error = 0;
  found.mask_directory = false;
}

}  // namespace

void FileSearch::EntryInto(const DirEntry& entry, ScanEntry& found) const {
  WriteEntry(directories[walking], relative, entry.name, name_with_directory,
             entry.size, entry.size_told, entry.directory_number, found);
}

void FileSearch::Keep(size_t companion, const DirEntry& entry) {
  KeptFiles& files = kept[companion];
  if (files.relatives.empty() || files.relatives.back() != relative) {
    files.relatives.push_back(relative);
  }
  files.files.push_back({files.relatives.size() - 1, files.names.size(),
                         entry.name.size(), entry.size, entry.size_told,
                         entry.directory_number});
  files.names.append(entry.name);
}

void FileSearch::Unlisted(int error) {
  const std::string& directory = directories[walking];
  ScanEntry entry;
  entry.path = directory + relative;
  if (!unlisted_paths.insert(entry.path).second) return;
  entry.name = (name_with_directory ? directory : std::string()) + relative;
  if (entry.name.empty()) entry.name = directory.empty() ? "./" : directory;
  entry.error = error;
  entry.mask_directory = relative.empty();
  unlisted = std::move(entry);
}

void FileSearch::BeginMask() {
  size_t index = mask_index++;
  if (walked_earlier[index]) {
    handing = &kept[index];
    handed = 0;
    return;
  }
  walking = index;
  relative.clear();
  EnterDirectory();
}

void FileSearch::EnterDirectory() {
  if (recursive && (file_attributes & pc::kAttributeSizesLater) != 0) {
    ListDirectoryOnce();
    return;
  }
  const std::string& directory = directories[walking];
  // With recursion the mask's own search runs last, on its first file:
  // after the companions' searches and the one for subdirectories. Each
  // search but the first of the directory comes a moment after another of
  // it, with nothing read in between.
  constexpr uint16_t kAgain = pc::kAttributeListedJustNow;
  search = std::make_unique<FindFiles>(
      directory + relative + patterns[walking],
      file_attributes | (recursive ? kAgain : 0));
  if (!recursive) return;
  uint16_t again = 0;
  // A directory that one search cannot list is named once, and searched no
  // more.
  auto listed = [&](const FindFiles& files) {
    again = kAgain;
    if (files.error == 0) return true;
    Unlisted(files.error);
    search.reset();
    return false;
  };
  for (size_t companion : companions[walking]) {
    FindFiles files(directory + relative + patterns[companion],
                    file_attributes | again);
    while (std::optional<DirEntry> entry = files.Next()) {
      Keep(companion, *entry);
    }
    if (!listed(files)) return;
  }
  // The subdirectories are listed whole before any is entered: only one
  // search runs at a time. Nothing is asked about them beyond the listing:
  // the walk enters each without following a link, so one that is no
  // directory by then is passed over there.
  std::vector<std::string> below;
  FindFiles subdirectories(
      directory + relative + "*",
      pc::kAttributeDirectory | pc::kAttributeOnlyDirectories | again |
          pc::kAttributeSizesLater);
  while (std::optional<DirEntry> entry = subdirectories.Next()) {
    if (entry->directory) below.push_back(relative + entry->name + "/");
  }
  if (!listed(subdirectories)) return;
  pending.insert(pending.end(), below.rbegin(), below.rend());
}

void FileSearch::ListDirectoryOnce() {
  // Every name of the directory in one search: its files, for the walking
  // mask and its companions alike, and its subdirectories. A search that
  // asks no sizes costs the host no question about a name its listing
  // calls a file or a directory, so a name that no mask matches costs
  // nothing but its turn here; each mask then takes the names its file
  // part matches, in name order, as the host's search for it would give
  // them.
  const std::string& directory = directories[walking];
  FindFiles names(directory + relative + "*",
                  file_attributes | pc::kAttributeDirectory);
  own_files.clear();
  own_next = 0;
  std::vector<std::string> below;
  while (std::optional<DirEntry> entry = names.Next()) {
    if (entry->directory) {
      below.push_back(relative + entry->name + "/");
      continue;
    }
    for (size_t companion : companions[walking]) {
      if (pc::WildcardMatch(patterns[companion], entry->name)) {
        Keep(companion, *entry);
      }
    }
    if (pc::WildcardMatch(patterns[walking], entry->name)) {
      own_files.push_back(std::move(*entry));
    }
  }
  if (names.error != 0) {
    // A directory that cannot be listed (its find first failed, so it
    // found nothing) is named once, and searched no more.
    Unlisted(names.error);
    return;
  }
  own_listed = true;
  pending.insert(pending.end(), below.rbegin(), below.rend());
}

bool FileSearch::FirstTime(const ScanEntry& entry) {
  // A file is handed out again only by a later mask whose pattern it
  // matches (every host matches a search's pattern so): only a file that
  // an earlier mask's pattern matches may have come before, and only one
  // that a later mask's pattern matches need be remembered. The masks a
  // directory's sources stand for match no name twice, nor do the names
  // the shell makes of an unquoted mask, and remember none.
  std::string_view name = std::string_view(entry.path).substr(entry.name_start);
  size_t turn = mask_index - 1;
  bool earlier = false, later = false;
  auto note = [&](size_t other) {
    if (other != turn) (other < turn ? earlier : later) = true;
  };
  if (wildcard_masks.size() > kMostMatchedPatterns) {
    earlier = later = true;
  } else {
    for (size_t other : wildcard_masks) {
      if (pc::WildcardMatch(patterns[other], name)) note(other);
    }
    if (!literal_masks.empty() && (!earlier || !later)) {
      auto same = literal_masks.find(pc::FoldedName(name));
      if (same != literal_masks.end()) {
        for (size_t other : same->second) note(other);
      }
    }
  }
  if (!earlier && !later) return true;
  std::string identity = Identity(entry);
  if (earlier && seen.contains(identity)) return false;
  if (later) seen.insert(std::move(identity));
  return true;
}

std::optional<DirEntry> NextListed(FindFiles& search) {
  try {
    return search.Next();
  } catch (const std::bad_alloc&) {
    RaiseError(kErrorWorkMemory);
  }
}

std::optional<ScanEntry> FileSearch::Next() {
  ScanEntry found;
  if (!NextInto(found)) return std::nullopt;
  return found;
}

bool FileSearch::NextInto(ScanEntry& found) {
  try {
    return Found(found);
  } catch (const std::bad_alloc&) {
    RaiseError(kErrorWorkMemory);
  }
}

bool FileSearch::Found(ScanEntry& found) {
  for (;;) {
    if (unlisted) {
      found = std::move(*unlisted);
      unlisted.reset();
      return true;
    }
    if (handing != nullptr) {
      if (handed == handing->files.size()) {
        *handing = KeptFiles{};
        handing = nullptr;
        continue;
      }
      // A kept file of this mask's turn, under its own directory part.
      const KeptFiles::File& file = handing->files[handed++];
      WriteEntry(directories[mask_index - 1], handing->relatives[file.relative],
                 std::string_view(handing->names)
                     .substr(file.name_start, file.name_size),
                 name_with_directory, file.size, file.size_told,
                 file.directory_number, found);
    } else if (own_listed) {
      if (own_next == own_files.size()) {
        own_listed = false;
        continue;
      }
      EntryInto(own_files[own_next++], found);
    } else if (search == nullptr) {
      if (!pending.empty()) {
        relative = std::move(pending.back());
        pending.pop_back();
        EnterDirectory();
      } else if (mask_index < masks.size()) {
        BeginMask();
      } else {
        return false;
      }
      continue;
    } else {
      std::optional<DirEntry> entry = search->Next();
      if (!entry) {
        int error = search->error;
        search.reset();
        if (error != 0) Unlisted(error);
        continue;
      }
      EntryInto(*entry, found);
    }
    if (masks.size() > 1 && !names_apart && !FirstTime(found)) continue;
    return true;
  }
}
