// The files a scan visits: the matches of each mask in turn, every file
// once. With recursion, a mask's directory and every directory below it
// (hidden ones and links to directories left out): in each directory its
// matching files in name order, then its subdirectories in name order.
// Masks of one directory (`-r '*.pas' '*.pp'`) walk its tree once between
// them: the walk for the first hands out its files as it finds them and
// keeps those of the others for their turn.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "toolbox/bios.h"

struct ScanEntry {
  std::string path;  // as the file is opened
  std::string name;  // as the report names the file
  double size = 0;
};

struct FileSearch {
  FileSearch(std::vector<std::string> masks, bool recursive);
  FileSearch(const FileSearch&) = delete;
  FileSearch& operator=(const FileSearch&) = delete;

  // The next file, or nothing when every mask is done.
  std::optional<ScanEntry> Next();

  std::vector<std::string> masks;
  bool recursive;
  // With masks in different directories, a file's name starts with its
  // mask's directory part, so that names from two places stay apart.
  bool name_with_directory = false;

  size_t mask_index = 0;
  std::string directory;  // the mask's directory part
  std::string pattern;    // its file part
  // The later masks of the same directory that the walk searches as well,
  // and what it found for each mask, kept for its turn.
  std::vector<size_t> companions;
  std::vector<std::vector<ScanEntry>> kept;
  std::vector<bool> walked;
  // A mask whose files were kept: its turn hands them out from here.
  std::vector<ScanEntry>* handing = nullptr;
  size_t handed = 0;
  // Directories still to visit below the mask's, as paths relative to it
  // ending in "/", the next one last.
  std::vector<std::string> pending;
  std::string relative;  // the directory being listed, relative, or ""
  std::unique_ptr<FindFiles> search;

  ScanEntry EntryOf(const DirEntry& entry) const;
  // Takes the next mask (walked already, or to walk with its companions).
  void BeginMask();
  // Starts the search of `relative` for the mask, searches it for the
  // companions, and lists its subdirectories.
  void EnterDirectory();
  // The paths handed out, when several masks could name a file twice.
  std::unordered_set<std::string> seen;
};
