// Uses-clause extraction: the tokens of a clause up to its ";" are joined
// into one text, which is split at commas into the unit names.
#include "scan/uses_clause.h"

#include "scan/token_index.h"

size_t ScanUsesFrom(const TokenFinder& finder, size_t begin,
                    ClassicNames& names) {
  size_t at = begin;
  // Leading brace comments; a "{" without a "}" later stays in the clause.
  while (at < finder.count && finder.kinds[at] == kOpenBrace) {
    size_t close = finder.Find(kCloseBrace, at + 1);
    if (close >= finder.count) break;
    at = close + 1;
  }
  size_t stop = finder.Find(kSemicolon, at);
  AddJoin(names, finder.Texts(at, stop), NameKind::unit);
  return stop;
}
