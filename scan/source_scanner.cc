// The source scanner: walks the tokens of one file past comments, string
// literals, the I/O-checking switches and conditional regions, records the
// file named by each include directive and hands every USES to the
// uses-clause extraction.
#include "scan/source_scanner.h"

#include <bit>

#include "driver/memory.h"
#include "report/usage_store.h"
#include "scan/token_index.h"
#include "scan/uses_clause.h"
#include "str_list/str_list.h"

namespace {

constexpr std::string_view kCloserText[kCloserCount] = {")", "ENDIF", "}",
                                                        "'", ";"};
constexpr size_t kBlockBits = 64;

// The closer that `token` is, or kCloserCount. Every token passes here
// once per file, so the test looks at the length and first byte before
// any comparison.
size_t CloserOf(std::string_view token) {
  if (token.size() == 1) {
    switch (token[0]) {
      case ')': return kCloseParen;
      case '}': return kCloseBrace;
      case '\'': return kQuote;
      case ';': return kSemicolon;
      default: return kCloserCount;
    }
  }
  return token == kCloserText[kEndif] ? size_t{kEndif} : kCloserCount;
}

bool TokenIs(Tokens tokens, size_t at, std::string_view text) {
  if (at >= tokens.size() || tokens[at].size() != text.size()) return false;
  return text.size() == 1 ? tokens[at][0] == text[0] : tokens[at] == text;
}

// Rule 8: the name is everything between "I" and the next "}", joined; the
// scan goes on at that "}" (or ends when there is none).
size_t RecordIncludeFrom(std::string_view file_name, const TokenFinder& finder,
                         size_t begin) {
  Tokens tokens = finder.tokens;
  size_t stop = finder.Find(kCloseBrace, begin);
  WorkScope scope;  // the joined name is only needed until it is stored
  std::string_view name =
      JoinStrings(tokens.subspan(begin, stop - begin), std::string_view(""));
  RecordUsage(file_name, name);
  return stop;
}

// Skips through the closer searched from `from`; without one, only the
// opener at `at` is dropped.
size_t SkipThrough(const TokenFinder& finder, Closer closer, size_t at,
                   size_t from) {
  size_t found = finder.Find(closer, from);
  return found < finder.tokens.size() ? found + 1 : at + 1;
}

}  // namespace

CloserIndex BuildCloserIndex(Tokens tokens) {
  CloserIndex index;
  index.count = tokens.size();
  index.blocks = (tokens.size() + kBlockBits - 1) / kBlockBits;
  for (size_t kind = 0; kind < kCloserCount; ++kind) {
    index.bits[kind] = static_cast<uint64_t*>(
        WorkAllocate(index.blocks * sizeof(uint64_t), alignof(uint64_t)));
    index.first[kind] = static_cast<size_t*>(
        WorkAllocate((index.blocks + 1) * sizeof(size_t), alignof(size_t)));
    for (size_t block = 0; block < index.blocks; ++block) {
      index.bits[kind][block] = 0;
    }
  }
  for (size_t at = 0; at < tokens.size(); ++at) {
    size_t kind = CloserOf(tokens[at]);
    if (kind < kCloserCount) {
      index.bits[kind][at / kBlockBits] |= uint64_t{1} << (at % kBlockBits);
    }
  }
  for (size_t kind = 0; kind < kCloserCount; ++kind) {
    index.first[kind][index.blocks] = index.count;
    for (size_t block = index.blocks; block-- > 0;) {
      uint64_t bits = index.bits[kind][block];
      index.first[kind][block] =
          bits != 0 ? block * kBlockBits +
                          static_cast<size_t>(std::countr_zero(bits))
                    : index.first[kind][block + 1];
    }
  }
  return index;
}

size_t TokenFinder::Find(Closer closer, size_t from) const {
  size_t count = tokens.size();
  if (from >= count) return count;
  if (index == nullptr) {
    for (size_t at = from; at < count; ++at) {
      if (tokens[at] == kCloserText[closer]) return at;
    }
    return count;
  }
  size_t block = from / kBlockBits;
  uint64_t bits =
      index->bits[closer][block] & (~uint64_t{0} << (from % kBlockBits));
  if (bits != 0) {
    return block * kBlockBits + static_cast<size_t>(std::countr_zero(bits));
  }
  return index->first[closer][block + 1];
}

void ScanSource(std::string_view file_name, Tokens tokens) {
  if (tokens.empty()) return;
  WorkScope scope;
  CloserIndex index = BuildCloserIndex(tokens);
  TokenFinder finder{tokens, &index};
  size_t at = 0;
  while (at < tokens.size()) {
    if (TokenIs(tokens, at, "(") && TokenIs(tokens, at + 1, "*")) {
      at = SkipThrough(finder, kCloseParen, at, at + 2);
      continue;
    }
    if (TokenIs(tokens, at, "{")) {
      if (TokenIs(tokens, at + 1, "$")) {
        if (TokenIs(tokens, at + 2, "IFDEF") ||
            TokenIs(tokens, at + 2, "IFNDEF") ||
            TokenIs(tokens, at + 2, "IFOPT")) {
          size_t end = finder.Find(kEndif, at + 3);
          if (end < tokens.size()) {
            at = end + 1;
            continue;
          }
          // No ENDIF anywhere later: the directive is a brace comment.
        } else if (TokenIs(tokens, at + 2, "I")) {
          if (TokenIs(tokens, at + 3, "+") || TokenIs(tokens, at + 3, "-")) {
            at += 4;
          } else {
            at = RecordIncludeFrom(file_name, finder, at + 3);
          }
          continue;
        }
      }
      at = SkipThrough(finder, kCloseBrace, at, at + 1);
      continue;
    }
    if (TokenIs(tokens, at, "'")) {
      at = SkipThrough(finder, kQuote, at, at + 1);
      continue;
    }
    if (TokenIs(tokens, at, "USES")) {
      at = ScanUsesFrom(file_name, finder, at + 1);
      continue;
    }
    ++at;
  }
}

std::optional<Tokens> SkipPast(Tokens list, std::string_view target) {
  for (size_t at = 0; at < list.size(); ++at) {
    if (list[at] == target) return list.subspan(at + 1);
  }
  return std::nullopt;
}

SplitTokens SplitBefore(Tokens list, std::string_view stop) {
  size_t at = 0;
  while (at < list.size() && list[at] != stop) ++at;
  return {list.first(at), list.subspan(at)};
}

Tokens RecordInclude(std::string_view file_name, Tokens list) {
  return list.subspan(
      RecordIncludeFrom(file_name, TokenFinder{list, nullptr}, 0));
}
