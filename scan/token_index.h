// What the scanner needs to know of each token, and finding the closing
// tokens (")", "ENDIF", "}", "'", ";") in a token list. Each token's kind is
// worked out once per file, so the scanner compares a byte instead of text;
// each search for a closer remembers its answer, which stays right for
// every later search from a point up to it, so that openers without their
// closing token do not make a scan quadratic.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "str_list/tokenizer.h"

// Bits of a kind: the tokens that can open something (a comment, a
// directive, a string literal, a uses clause) have kOpensSomething; those
// of them other than "(" have kOpensOther as well. A scan for the next such
// token then tests one bit of each byte, eight bytes at a time.
constexpr uint8_t kOpensSomething = 0x80;
constexpr uint8_t kOpensOther = 0x40;

// The tokens the scanner tests for; every other token is kOther.
enum TokenKind : uint8_t {
  kOther,
  kStar,        // *
  kCloseParenToken,
  kDollar,      // $
  kCloseBraceToken,
  kSemicolonToken,
  kLetterI,     // I
  kPlus,        // +
  kMinus,       // -
  kIfdef,
  kIfndef,
  kIfopt,
  kEndifToken,
  kOpenParen = kOpensSomething | 1,                 // (
  kOpenBrace = kOpensSomething | kOpensOther | 2,   // {
  kQuoteToken = kOpensSomething | kOpensOther | 3,  // '
  kUses = kOpensSomething | kOpensOther | 4,
};

// The index of the first kind at or after `from` (and before `count`) that
// has one of `bits`, or `count`.
size_t FindKindWith(const uint8_t* kinds, size_t from, size_t count,
                    uint8_t bits);

// Where no "}" follows `from`, the first token at or after it (before
// `count`) that may still do something: a "(*", a quote, a USES, or a "{$"
// with IFDEF, IFNDEF, IFOPT or I; or `count`. Every token before it would be
// dropped without effect.
size_t NextWithoutCloseBrace(const uint8_t* kinds, size_t from, size_t count);

TokenKind KindOf(std::string_view token);

// The kind of the token at `at`, kOther past the end.
inline TokenKind KindAt(const uint8_t* kinds, size_t count, size_t at) {
  return at < count ? static_cast<TokenKind>(kinds[at]) : kOther;
}

constexpr std::array<TokenKind, 256> MakeSingleKinds() {
  std::array<TokenKind, 256> table{};
  table['('] = kOpenParen;
  table['*'] = kStar;
  table[')'] = kCloseParenToken;
  table['{'] = kOpenBrace;
  table['$'] = kDollar;
  table['}'] = kCloseBraceToken;
  table['\''] = kQuoteToken;
  table[';'] = kSemicolonToken;
  table['I'] = kLetterI;
  table['+'] = kPlus;
  table['-'] = kMinus;
  return table;
}
inline constexpr std::array<TokenKind, 256> kSingleKinds = MakeSingleKinds();

// KindOf, with the common cases settled inline: most tokens are single
// bytes or longer than six, and only a few lengths need a look at the text.
inline TokenKind QuickKindOf(std::string_view token) {
  if (token.size() == 1) return kSingleKinds[static_cast<uint8_t>(token[0])];
  return token.size() < 4 || token.size() > 6 ? kOther : KindOf(token);
}

enum Closer : uint8_t { kCloseParen, kEndif, kCloseBrace, kQuote, kSemicolon };
constexpr size_t kCloserCount = 5;
// The kind of each closer's token.
constexpr TokenKind kCloserKinds[kCloserCount] = {
    kCloseParenToken, kEndifToken, kCloseBraceToken, kQuoteToken,
    kSemicolonToken};

struct TokenFinder {
  TokenList tokens;
  // The kind of every token (QuickKindOf).
  const uint8_t* kinds = nullptr;
  // Per closer: the last search's starting point and answer.
  mutable size_t searched_from[kCloserCount] = {};
  mutable size_t answer[kCloserCount] = {};
  mutable bool known[kCloserCount] = {};

  // The index of the first token at or after `from` that is the closer,
  // or tokens.size() when there is none. The last answer holds for any
  // start between the last start and it; that case is answered here.
  size_t Find(Closer closer, size_t from) const {
    if (from < tokens.size() && kinds[from] == kCloserKinds[closer]) {
      return from;
    }
    if (known[closer] && searched_from[closer] <= from &&
        from <= answer[closer]) {
      return answer[closer];
    }
    return Search(closer, from);
  }
  size_t Search(Closer closer, size_t from) const;
};
