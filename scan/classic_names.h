// What the classic walk of one file's tokens hands to the store, found
// apart from the store and the working memory, so that a worker can find it
// ahead of the file's turn: for each include directive and uses clause in
// order, the room its join needs and the names it gives. Recording them
// then does what the walk would have done in place: the same records, and
// kErrorWorkMemory at the join that would not have fit.
#pragma once

#include <cstddef>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "store/usage_store.h"
#include "str_list/tokenizer.h"

struct ClassicNames {
  struct Join {
    size_t need;   // the room its steps need (see CheckJoinRoom)
    NameKind kind;
    size_t first;  // its names: names[first, first + count)
    size_t count;
  };
  std::vector<Join> joins;
  // Views into the file's text (a join of one token is that token) or into
  // `texts`, which keep the joins of more than one.
  std::vector<std::string_view> names;
  // Each name's UnitNameHash, beside it: its record then hashes nothing.
  std::vector<size_t> hashes;
  std::deque<std::string> texts;
  // The latest join of one token: the same token again gives a name the
  // store already holds (or, a standard unit, never takes), so it only
  // needs its room.
  std::string_view last_single;
  // The views of the tokens of the join being made, when the walk has the
  // tokens' starts rather than their views (kept from file to file).
  std::vector<std::string_view> join_tokens;
};

// Each comma-separated piece of a clause's joined text, a brace comment at
// the start of a piece dropped, appended to `pieces`.
void SplitUnitNames(std::string_view names,
                    std::vector<std::string_view>& pieces);

void ClearNames(ClassicNames& names);
// The join of `elements` (an include's tokens, or a clause's, which is then
// split into its unit names), behind those found before.
void AddJoin(ClassicNames& names, TokenList elements, NameKind kind);
// Each join's room checked and its names recorded, in order.
void RecordClassicNames(std::string_view file_name, const ClassicNames& names);
