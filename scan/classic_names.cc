// The joins of a file's includes and clauses, the split of a clause into
// its names, and recording them in order.
#include "scan/classic_names.h"

#include <algorithm>

#include "str_list/str_list.h"

namespace {

// A join whose names are already held: only its room is checked. Such
// joins one after the other, with no record between them, find the same
// free memory, so the one that needs the most stands for them all.
void AddRoomOnly(ClassicNames& names, size_t need, NameKind kind) {
  if (!names.joins.empty() && names.joins.back().count == 0) {
    names.joins.back().need = std::max(names.joins.back().need, need);
    return;
  }
  names.joins.push_back({need, kind, names.names.size(), 0});
}

}  // namespace

void SplitUnitNames(std::string_view names,
                    std::vector<std::string_view>& pieces) {
  // `names` only loses characters at its front, so the first "}" found from
  // some point stays the answer for every later point up to it: each
  // character is looked at a bounded number of times.
  size_t start = 0;
  size_t next_close = 0;  // the first "}" at or after some point <= start+1
  for (;;) {
    while (start < names.size() && names[start] == '{') {
      if (next_close < start + 1) {
        next_close = names.find('}', start + 1);
        if (next_close == std::string_view::npos) next_close = names.size();
      }
      if (next_close >= names.size()) break;
      start = next_close + 1;
    }
    size_t comma = names.find(',', start);
    if (comma == std::string_view::npos) {
      pieces.push_back(names.substr(start));
      return;
    }
    pieces.push_back(names.substr(start, comma - start));
    start = comma + 1;
  }
}

void ClearNames(ClassicNames& names) {
  names.joins.clear();
  names.names.clear();
  names.hashes.clear();
  names.texts.clear();
  names.last_single = {};
}

void AddJoin(ClassicNames& names, TokenList elements, NameKind kind) {
  if (elements.size() == 1 &&
      (kind == NameKind::include || elements[0] != ",")) {
    // One token is its own join, and but for a comma its own split: a
    // token that starts with "{" is that brace alone.
    std::string_view name = elements[0].substr(0, JoinedLength(elements[0]));
    if (elements[0] == names.last_single) {
      AddRoomOnly(names, name.size(), kind);
      return;
    }
    names.last_single = elements[0];
    names.joins.push_back({name.size(), kind, names.names.size(), 1});
    names.names.push_back(name);
    names.hashes.push_back(UnitNameHash(name));
    return;
  }
  char buffer[kJoinRoom];
  size_t need = 0;
  size_t length = JoinInto(elements, "", buffer, sizeof buffer, need);
  const std::string& text = names.texts.emplace_back(buffer, length);
  size_t first = names.names.size();
  if (kind == NameKind::unit) {
    SplitUnitNames(text, names.names);
  } else {
    names.names.push_back(text);
  }
  for (size_t at = first; at < names.names.size(); ++at) {
    names.hashes.push_back(UnitNameHash(names.names[at]));
  }
  names.joins.push_back({need, kind, first, names.names.size() - first});
}

void RecordClassicNames(std::string_view file_name, const ClassicNames& names) {
  for (const ClassicNames::Join& join : names.joins) {
    CheckJoinRoom(join.need);
    for (size_t at = join.first; at < join.first + join.count; ++at) {
      RecordHashedUsage(file_name, names.names[at], names.hashes[at],
                        join.kind);
    }
  }
}
