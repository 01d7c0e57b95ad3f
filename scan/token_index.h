// What the scanner needs to know of each token, and finding the closing
// tokens (")", "ENDIF", "}", "'", ";") in a token list. Each token's kind is
// worked out once per file, so the scanner compares a byte instead of text;
// each search for a closer remembers its answer, which stays right for
// every later search from a point up to it, so that openers without their
// closing token do not make a scan quadratic.
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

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

// The kind of a token by its first byte, where that settles it; a token
// that starts with I, U or E (IFDEF, USES, ENDIF and the like) has its text
// looked at.
constexpr uint8_t kKindByText = 0xFF;
constexpr std::array<uint8_t, 256> MakeStartKinds() {
  std::array<uint8_t, 256> table{};
  for (int b = 0; b < 256; ++b) table[b] = kSingleKinds[b];
  for (int b : {'I', 'U', 'E'}) table[b] = kKindByText;
  return table;
}
inline constexpr std::array<uint8_t, 256> kStartKinds = MakeStartKinds();

// QuickKindOf of the token that starts at `at` in `text` (one of I, U or
// E), from its text.
TokenKind KindByText(std::string_view text, size_t at);

namespace token_words {

// A byte of 1 in each of a word's eight bytes.
constexpr uint64_t kEveryByte = 0x0101010101010101ull;

// The first eight bytes of `word` as one machine word, zeros after it; and
// a mask of the first `length` bytes.
constexpr uint64_t WordOf(std::string_view word) {
  std::array<unsigned char, 8> bytes{};
  for (size_t i = 0; i < word.size(); ++i) {
    bytes[i] = static_cast<unsigned char>(word[i]);
  }
  return std::bit_cast<uint64_t>(bytes);
}
constexpr uint64_t LeadingBytes(size_t length) {
  std::array<unsigned char, 8> bytes{};
  for (size_t i = 0; i < length; ++i) bytes[i] = 0xFF;
  return std::bit_cast<uint64_t>(bytes);
}

// The words that give a token of I, U or E a kind of its own: each as a
// machine word, the mask of its bytes, and its length.
struct KindWord {
  uint64_t word;
  uint64_t leading;
  size_t length;
  TokenKind kind;
};
constexpr KindWord Word(std::string_view word, TokenKind kind) {
  return {WordOf(word), LeadingBytes(word.size()), word.size(), kind};
}
inline constexpr std::array<KindWord, 6> kKindWords = {
    Word("I", kLetterI),    Word("IFDEF", kIfdef), Word("IFOPT", kIfopt),
    Word("IFNDEF", kIfndef), Word("USES", kUses),  Word("ENDIF", kEndifToken)};

}  // namespace token_words

// KindByText for the token of `length` bytes at `at` (its length known),
// inline for the cut that knows it.
inline TokenKind KindOfWord(std::string_view text, size_t at, size_t length) {
  using token_words::LeadingBytes;
  // The token's first bytes, up to seven of them, as one machine word with
  // zeros after them: no word of a kind has seven bytes, and no token holds
  // a zero byte, so the token is the word only when both have its length.
  static constexpr std::array<uint64_t, 8> kLeading = {
      LeadingBytes(0), LeadingBytes(1), LeadingBytes(2), LeadingBytes(3),
      LeadingBytes(4), LeadingBytes(5), LeadingBytes(6), LeadingBytes(7)};
  uint64_t word = 0;
  if (at + sizeof word <= text.size()) [[likely]] {
    std::memcpy(&word, text.data() + at, sizeof word);
  } else {
    std::memcpy(&word, text.data() + at, text.size() - at);
  }
  word &= kLeading[std::min<size_t>(length, 7)];
  unsigned kind = 0;
  for (const token_words::KindWord& w : token_words::kKindWords) {
    kind |= static_cast<unsigned>(word == w.word) * w.kind;
  }
  return static_cast<TokenKind>(kind);
}
// Replaces every kKindByText among the `count` kinds of the tokens that
// start at `starts` in `text` with the token's kind from its text.
void SettleKindsByText(std::string_view text, const uint32_t* starts,
                       uint8_t* kinds, size_t count);

enum Closer : uint8_t { kCloseParen, kEndif, kCloseBrace, kQuote, kSemicolon };
constexpr size_t kCloserCount = 5;
// The kind of each closer's token.
constexpr TokenKind kCloserKinds[kCloserCount] = {
    kCloseParenToken, kEndifToken, kCloseBraceToken, kQuoteToken,
    kSemicolonToken};

// The tokens of one file as the walk sees them: their count and kinds, and
// their texts either as views (`tokens`) or as the starts of the tokens in
// `text` (`starts`), whose ends are found again only for the few tokens
// whose text is wanted.
struct TokenFinder {
  TokenList tokens;
  std::string_view text;
  const uint32_t* starts = nullptr;
  size_t count = 0;
  // The kind of every token (QuickKindOf).
  const uint8_t* kinds = nullptr;
  // Where the views of Texts are made when the tokens are starts.
  std::vector<std::string_view>* views = nullptr;
  // Per closer: the last search's starting point and answer.
  mutable size_t searched_from[kCloserCount] = {};
  mutable size_t answer[kCloserCount] = {};
  mutable bool known[kCloserCount] = {};

  // The texts of the tokens [begin, end) as a join of them reads them,
  // valid until the next call: every one, or where the tokens are starts,
  // those that a join keeps (its first kStringArgumentLimit bytes, then
  // the last), which make the same join.
  TokenList Texts(size_t begin, size_t end) const;

  // The index of the first token at or after `from` that is the closer,
  // or `count` when there is none. The last answer holds for any start
  // between the last start and it; that case is answered here.
  size_t Find(Closer closer, size_t from) const {
    if (from < count && kinds[from] == kCloserKinds[closer]) {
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
