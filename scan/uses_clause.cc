// Uses-clause extraction: the tokens of a clause up to its ";" are joined
// into one text, which is split at commas into the unit names.
#include "scan/uses_clause.h"

#include "scan/token_index.h"

size_t ScanUsesFrom(const TokenFinder& finder, size_t begin,
                    ClassicNames& names) {
  TokenList tokens = finder.tokens;
  size_t at = begin;
  // Leading brace comments; a "{" without a "}" later stays in the clause.
  while (at < tokens.size() && finder.kinds[at] == kOpenBrace) {
    size_t close = finder.Find(kCloseBrace, at + 1);
    if (close >= tokens.size()) break;
    at = close + 1;
  }
  size_t stop = finder.Find(kSemicolon, at);
  AddJoin(names, tokens.subspan(at, stop - at), NameKind::unit);
  return stop;
}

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
