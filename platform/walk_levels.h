// The levels of a walk through a tree, as a host's directory search keeps
// them: the directory searched last and those above it, up to one opened
// by its path (a mask's directory), each level's directory part (as the
// program writes a mask's) extending the one before it by one name that a
// search of it handed out as a subdirectory. A host opens a subdirectory
// of a level from that level's directory, never through a link, and any
// other directory part by its path; this says which it is. The same on
// every host.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace pc {

struct WalkLevels {
  std::string path;          // the directory part of the last level
  std::vector<size_t> ends;  // where each level's directory part ends in it
  // For each level, the subdirectories its searches handed out, sorted.
  std::vector<std::vector<std::string>> subdirectories;
};

struct WalkStep {
  enum Kind {
    kByPath,        // none of the levels': open by the path, levels anew
    kSame,          // the directory of `level` again
    kSubdirectory,  // `name`, a subdirectory that `level` handed out
  } kind = kByPath;
  size_t level = 0;
  std::string name;
};

// Where the directory part `prefix` stands to the levels.
WalkStep FindWalkStep(const WalkLevels& levels, std::string_view prefix);
// Keeps the first `count` levels.
void TruncateLevels(WalkLevels& levels, size_t count);
// Makes `prefix` the last level (after a kByPath, kSame or kSubdirectory
// step, the levels truncated to those it stands on).
void PushLevel(WalkLevels& levels, std::string_view prefix);
// Notes the subdirectories (sorted) that a search of the last level
// handed out.
void NoteSubdirectories(WalkLevels& levels,
                        const std::vector<std::string>& names);
// Whether a subdirectory of `level` after `name` is still to come.
bool MoreSubdirectories(const WalkLevels& levels, size_t level,
                        const std::string& name);

}  // namespace pc
