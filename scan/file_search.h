// The files a scan visits: the matches of each mask in turn, every file
// once. With recursion, a mask's directory and every directory below it
// (hidden ones and links to directories left out): in each directory its
// matching files in name order, then its subdirectories in name order.
// Masks of one directory (`-r '*.pas' '*.pp'`) walk its tree once between
// them: the walk for the first hands out its files as it finds them and
// keeps those of the others for their turn (a walk that asks no sizes
// lists each directory in one search for all of them and its
// subdirectories, and matches the names itself). A directory that cannot be
// listed is handed out too, where its files would have come, with the
// reason.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "dos/find_files.h"

struct ScanEntry {
  std::string path;  // as the file is opened
  std::string name;  // as the report names the file
  double size = 0;
  // False when the search was asked for no sizes and told none (`size` is
  // then 0): the scan takes the size from the file before it looks at it.
  bool size_told = true;
  // For a directory that could not be listed: the DOS error of its search
  // (0 for a file), and whether it is a mask's own directory rather than
  // one below it. Its name ends with "/".
  int error = 0;
  bool mask_directory = false;
  // Which file it is: the host's number for its directory (0 when the
  // host gives none) and where in `path` its name in there begins.
  uint32_t directory_number = 0;
  size_t name_start = 0;
};

// The size the directory search told, in bytes.
inline uint64_t EntryBytes(const ScanEntry& entry) {
  return entry.size >= 4294967295.0 ? UINT64_MAX
                                    : static_cast<uint64_t>(entry.size);
}

// The search's next entry, as FindFiles::Next; a search that runs short
// of memory raises kErrorWorkMemory, so that no caller takes a listing cut
// short for a whole one.
std::optional<DirEntry> NextListed(FindFiles& search);

// The files a walk found for a later mask of its directory, kept for that
// mask's turn: each directory's path below the mask's once, and the names
// one after the other in one block, rather than two strings a file.
struct KeptFiles {
  struct File {
    size_t relative;  // in `relatives`
    size_t name_start, name_size;  // in `names`
    double size;
    bool size_told;
    uint32_t directory_number;
  };
  std::vector<std::string> relatives;
  std::string names;
  std::vector<File> files;
};

struct FileSearch {
  // With `sizes_later`, the searches are asked for no sizes where the host
  // need not ask about a file to find it (kAttributeSizesLater).
  FileSearch(std::vector<std::string> masks, bool recursive,
             bool sizes_later = false);
  FileSearch(const FileSearch&) = delete;
  FileSearch& operator=(const FileSearch&) = delete;

  // The next file, or nothing when every mask is done. A search or
  // listing that runs short of memory raises kErrorWorkMemory: the run
  // ends on the out-of-memory error rather than with a report that lacks
  // the files it could not list.
  std::optional<ScanEntry> Next();
  // Next, written over `into` (in the room its strings have): false when
  // every mask is done, and `into` is then of no use.
  bool NextInto(ScanEntry& into);

  std::vector<std::string> masks;
  bool recursive;
  uint16_t file_attributes;  // what the searches for files ask for
  // Each mask's directory part and file part.
  std::vector<std::string> directories, patterns;
  // With masks in different directories, a file's name starts with its
  // mask's directory part, so that names from two places stay apart.
  bool name_with_directory = false;

  size_t mask_index = 0;
  // With recursion, for the first mask of each directory the later masks
  // of that directory, which its walk searches as well; and what the walk
  // found for each of those, kept for its turn.
  std::vector<std::vector<size_t>> companions;
  std::vector<KeptFiles> kept;
  std::vector<bool> walked_earlier;  // a companion of an earlier mask
  size_t walking = 0;                // the mask whose walk runs
  // A mask whose files were kept: its turn hands them out from here.
  KeptFiles* handing = nullptr;
  size_t handed = 0;
  // Directories still to visit below the mask's, as paths relative to it
  // ending in "/", the next one last.
  std::vector<std::string> pending;
  std::string relative;  // the directory being listed, relative, or ""
  std::unique_ptr<FindFiles> search;
  // With recursion and no sizes asked, the files of the directory being
  // walked that the walking mask matches, handed out from `own_next`
  // while `own_listed`.
  std::vector<DirEntry> own_files;
  size_t own_next = 0;
  bool own_listed = false;

  // A directory of the walk that could not be listed, to hand out next.
  std::optional<ScanEntry> unlisted;
  // The directories named so, by path: each once.
  std::unordered_set<std::string> unlisted_paths;

  // Next, but for meeting a shortage of memory.
  bool Found(ScanEntry& found);
  // The scan's entry for a file the search of `relative` found.
  void EntryInto(const DirEntry& entry, ScanEntry& found) const;
  // Keeps a file the search of `relative` found for mask `companion`.
  void Keep(size_t companion, const DirEntry& entry);
  // Notes that the directory being entered could not be listed (`error`
  // from its search), unless it was named before.
  void Unlisted(int error);
  // Takes the next mask (walked with an earlier one, or to walk with its
  // companions).
  void BeginMask();
  // Starts the search of `relative` for the mask, searches it for the
  // companions, and lists its subdirectories.
  void EnterDirectory();
  // The same in one search of every name of `relative`, when the searches
  // ask no sizes.
  void ListDirectoryOnce();
  // The files handed out that a later mask could name again: by their
  // directory's number and name, so that a file reached under two
  // spellings of its directory's path is handed out once, under the first.
  std::unordered_set<std::string> seen;
  // Whether `entry`, found in the turn of mask `mask_index - 1`, was not
  // handed out before; remembers it when a later mask could name it.
  bool FirstTime(const ScanEntry& entry);
  // The masks whose file part has no wildcard, by that part in lower
  // case, and the others.
  std::unordered_map<std::string, std::vector<size_t>> literal_masks;
  std::vector<size_t> wildcard_masks;
  // True when no name matches two of the masks' file parts (`*.pas`,
  // `*.pp` and `*.inc`; distinct names): no file can come twice, and none
  // is looked at or remembered for it.
  bool names_apart = false;
};

// Whether no name matches two of `patterns` (see WildcardMatch), decided
// only for file parts that are a name or a star and a name's end: false
// for any other wildcard, and for more than `most_ends` of the second
// kind.
bool PatternsApart(const std::vector<std::string>& patterns,
                   size_t most_ends);
