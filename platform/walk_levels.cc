// Finding a search's directory among the levels of a walk.
#include "platform/walk_levels.h"

#include <algorithm>
#include <iterator>

namespace pc {

WalkStep FindWalkStep(const WalkLevels& levels, std::string_view prefix) {
  WalkStep step;
  // The deepest level whose directory part the prefix begins with: the
  // levels' parts are each a beginning of the last one's.
  size_t common = static_cast<size_t>(
      std::mismatch(prefix.begin(), prefix.end(), levels.path.begin(),
                    levels.path.end())
          .first -
      prefix.begin());
  size_t count = static_cast<size_t>(
      std::upper_bound(levels.ends.begin(), levels.ends.end(), common) -
      levels.ends.begin());
  if (count == 0) return step;
  size_t level = count - 1;
  size_t end = levels.ends[level];
  if (prefix.size() == end) {
    step.kind = WalkStep::kSame;
    step.level = level;
    return step;
  }
  // One name more, and a '/' after it: the walk's own step down.
  std::string_view rest = prefix.substr(end);
  size_t slash = rest.find('/');
  if (slash == 0 || slash + 1 != rest.size()) return step;
  std::string name(rest.substr(0, slash));
  const std::vector<std::string>& names = levels.subdirectories[level];
  if (!std::binary_search(names.begin(), names.end(), name)) return step;
  step.kind = WalkStep::kSubdirectory;
  step.level = level;
  step.name = std::move(name);
  return step;
}

void TruncateLevels(WalkLevels& levels, size_t count) {
  if (levels.ends.size() <= count) return;
  levels.ends.resize(count);
  levels.subdirectories.resize(count);
  levels.path.resize(count == 0 ? 0 : levels.ends.back());
}

void PushLevel(WalkLevels& levels, std::string_view prefix) {
  levels.path = prefix;
  levels.ends.push_back(prefix.size());
  levels.subdirectories.emplace_back();
}

void NoteSubdirectories(WalkLevels& levels,
                        const std::vector<std::string>& names) {
  if (names.empty()) return;  // a search for files alone
  std::vector<std::string>& known = levels.subdirectories.back();
  std::vector<std::string> all;
  all.reserve(known.size() + names.size());
  std::set_union(known.begin(), known.end(), names.begin(), names.end(),
                 std::back_inserter(all));
  known = std::move(all);
}

bool MoreSubdirectories(const WalkLevels& levels, size_t level,
                        const std::string& name) {
  const std::vector<std::string>& names = levels.subdirectories[level];
  return std::upper_bound(names.begin(), names.end(), name) != names.end();
}

}  // namespace pc
