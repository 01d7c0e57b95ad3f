// The source scanner: walks the tokens of one file past comments, string
// literals, the I/O-checking switches and conditional regions, joins the
// file name of each include directive and hands every USES to the
// uses-clause extraction.
#include "scan/source_scanner.h"

#include "scan/classic_names.h"
#include "scan/token_index.h"
#include "scan/uses_clause.h"

namespace {

// An include directive: the name is everything between "I" and the next
// "}", joined; the scan goes on at that "}" (or ends when there is none).
size_t IncludeFrom(const TokenFinder& finder, size_t begin,
                   ClassicNames& names) {
  size_t stop = finder.Find(kCloseBrace, begin);
  AddJoin(names, finder.Texts(begin, stop), NameKind::include);
  return stop;
}

// Skips through the closer searched from `from`; without one, only the
// opener at `at` is dropped.
size_t SkipThrough(const TokenFinder& finder, Closer closer, size_t at,
                   size_t from) {
  size_t found = finder.Find(closer, from);
  return found < finder.count ? found + 1 : at + 1;
}

}  // namespace

namespace {

// Walks the tokens past comments, string literals, I/O switches and
// conditional regions, joining includes and uses clauses.
void Walk(const TokenFinder& finder, ClassicNames& names) {
  const uint8_t* kinds = finder.kinds;
  size_t count = finder.count;
  auto kind = [&](size_t at) { return KindAt(kinds, count, at); };
  size_t at = 0;
  while (at < count) {
    switch (kinds[at]) {
      case kOpenParen:
        if (kind(at + 1) == kStar) {
          size_t close = finder.Find(kCloseParen, at + 2);
          if (close < count) {
            at = close + 1;
            break;
          }
          // No ")" anywhere later: every "(" from here on is dropped like
          // this one, so the run up to the next other opener goes at once.
          at = FindKindWith(kinds, at + 1, count, kOpensOther);
        } else {
          ++at;
        }
        break;
      case kOpenBrace:
        if (kind(at + 1) == kDollar) {
          TokenKind word = kind(at + 2);
          if (word == kIfdef || word == kIfndef || word == kIfopt) {
            size_t end = finder.Find(kEndif, at + 3);
            if (end < count) {
              at = end + 1;
              break;
            }
            // No ENDIF anywhere later: the directive is a brace comment.
          } else if (word == kLetterI) {
            TokenKind sign = kind(at + 3);
            if (sign == kPlus || sign == kMinus) {
              at += 4;
            } else {
              at = IncludeFrom(finder, at + 3, names);
            }
            break;
          }
        }
        {
          size_t close = finder.Find(kCloseBrace, at + 1);
          if (close < count) {
            at = close + 1;
            break;
          }
          // No "}" anywhere later: this "{" is dropped, and from here on a
          // "{" matters only where it opens a directive that needs no "}"
          // to take effect, so the walk goes on at the next such one or
          // at the next token that opens something else.
          at = NextWithoutCloseBrace(kinds, at + 1, count);
        }
        break;
      case kQuoteToken:
        // An empty literal ends right after its opening quote: such
        // literals one after the other are passed in a tight loop, up to
        // the last opening quote, which the search handles.
        while (kind(at + 1) == kQuoteToken && kind(at + 2) == kQuoteToken) {
          at += 2;
        }
        at = SkipThrough(finder, kQuote, at, at + 1);
        break;
      case kUses:
        at = ScanUsesFrom(finder, at + 1, names);
        break;
      default:
        // Any other token is dropped, and so is every following one that
        // opens nothing.
        at = FindKindWith(kinds, at + 1, count, kOpensSomething);
        break;
    }
  }
}

}  // namespace

void FindClassicNames(TokenList tokens, const uint8_t* kinds,
                      ClassicNames& names) {
  ClearNames(names);
  TokenFinder finder;
  finder.tokens = tokens;
  finder.count = tokens.size();
  finder.kinds = kinds;
  Walk(finder, names);
}

void FindClassicNames(std::string_view text, const uint32_t* starts,
                      size_t count, const uint8_t* kinds,
                      ClassicNames& names) {
  ClearNames(names);
  TokenFinder finder;
  finder.text = text;
  finder.starts = starts;
  finder.count = count;
  finder.kinds = kinds;
  finder.views = &names.join_tokens;
  Walk(finder, names);
}
