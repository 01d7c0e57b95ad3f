// The kinds of tokens, the searches over them, and the skip past tokens
// that can no longer matter.
#include "scan/token_index.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "runtime/text.h"
#include "str_list/token_cutter.h"

TokenKind KindOf(std::string_view token) {
  // The first byte settles most tokens before any text is compared.
  switch (token.size()) {
    case 1:
      return kSingleKinds[static_cast<uint8_t>(token[0])];
    case 4:
      return token[0] == 'U' && token == "USES" ? kUses : kOther;
    case 5:
      if (token[0] == 'E') return token == "ENDIF" ? kEndifToken : kOther;
      if (token[0] != 'I') return kOther;
      if (token == "IFDEF") return kIfdef;
      return token == "IFOPT" ? kIfopt : kOther;
    case 6:
      return token[0] == 'I' && token == "IFNDEF" ? kIfndef : kOther;
    default:
      return kOther;
  }
}

using token_words::kEveryByte;

TokenKind KindByText(std::string_view text, size_t at) {
  // A token of I, U or E is an identifier, of a kind when the bytes from
  // its start spell the kind's word and the byte after them continues no
  // identifier (or the text ends there). The eight bytes from the start
  // (blanks past the end) are compared with every word at once, without a
  // branch on the bytes: which of I, U and E a token starts with is
  // nothing a branch predicts well.
  std::array<char, 8> bytes;
  size_t left = text.size() - at;
  if (left >= bytes.size()) {
    std::memcpy(bytes.data(), text.data() + at, bytes.size());
  } else {
    bytes.fill(' ');
    std::memcpy(bytes.data(), text.data() + at, left);
  }
  uint64_t word;
  std::memcpy(&word, bytes.data(), sizeof word);
  auto ends_after = [&](size_t length) {
    return !token_cutter::kContinuesIdentifier[static_cast<uint8_t>(
        bytes[length])];
  };
  unsigned kind = 0;
  for (const token_words::KindWord& w : token_words::kKindWords) {
    kind |= (static_cast<unsigned>((word & w.leading) == w.word) &
             static_cast<unsigned>(ends_after(w.length))) *
            w.kind;
  }
  return static_cast<TokenKind>(kind);
}

void SettleKindsByText(std::string_view text, const uint32_t* starts,
                       uint8_t* kinds, size_t count) {
  // Eight kinds at a time: a word whose bytes are none kKindByText is
  // passed over whole.
  constexpr uint64_t kLow7 = 0x7F7F7F7F7F7F7F7Full;
  size_t at = 0;
  for (; at + 8 <= count; at += 8) {
    uint64_t word;
    std::memcpy(&word, kinds + at, 8);
    // A high bit in each byte that is kKindByText: `flipped` has a zero
    // there, and only there does adding 7Fh to its low bits not carry.
    uint64_t flipped = word ^ (kEveryByte * kKindByText);
    uint64_t hits = ~(((flipped & kLow7) + kLow7) | flipped | kLow7);
    for (; hits != 0; hits &= hits - 1) {
      size_t i = at + static_cast<size_t>(std::countr_zero(hits) / 8);
      kinds[i] = KindByText(text, starts[i]);
    }
  }
  for (; at < count; ++at) {
    if (kinds[at] == kKindByText) kinds[at] = KindByText(text, starts[at]);
  }
}

namespace {

// The index of the first kind at or after `from` (and before `count`)
// that `flagged` picks, eight kinds at a time: `flags` turns a word of eight
// kinds into one whose lowest set bit lies in the first picked kind.
template <typename Flags, typename Picks>
size_t FindKind(const uint8_t* kinds, size_t from, size_t count, Flags flags,
                Picks flagged) {
  size_t at = from;
  for (; at + 8 <= count; at += 8) {
    uint64_t word;
    std::memcpy(&word, kinds + at, 8);
    uint64_t found = flags(word);
    if (found != 0) {
      return at + static_cast<size_t>(std::countr_zero(found) / 8);
    }
  }
  while (at < count && !flagged(kinds[at])) ++at;
  return at;
}

}  // namespace

size_t FindKindWith(const uint8_t* kinds, size_t from, size_t count,
                    uint8_t bits) {
  return FindKind(
      kinds, from, count,
      [&](uint64_t word) { return word & (kEveryByte * bits); },
      [&](uint8_t kind) { return (kind & bits) != 0; });
}

TokenList TokenFinder::Texts(size_t begin, size_t end) const {
  if (starts == nullptr) return tokens.subspan(begin, end - begin);
  // Between one token and the next lie only blanks, and no token ends in
  // one: a token is what lies up to the next one's start, the blanks
  // before that start left off. Only the last token is cut again.
  auto text_of = [&](size_t at) {
    size_t start = starts[at];
    size_t stop = at + 1 < count ? starts[at + 1]
                                 : token_cutter::TokenEnd(text, start);
    while (stop - 1 > start &&
           token_cutter::kCharClass[static_cast<uint8_t>(text[stop - 1])] ==
               CharClass::Blank) {
      --stop;
    }
    return std::string_view(text.data() + start, stop - start);
  };
  // A join keeps only the first kStringArgumentLimit bytes of its text and
  // then the last element: the tokens between are left out.
  views->clear();
  size_t joined = 0;
  for (size_t at = begin; at < end; ++at) {
    if (joined >= kStringArgumentLimit) {
      views->push_back(text_of(end - 1));
      break;
    }
    views->push_back(text_of(at));
    joined += views->back().size();
  }
  return *views;
}

size_t TokenFinder::Search(Closer closer, size_t from) const {
  if (from >= count) return count;
  // Most closers are a few tokens away (the "}" of a directive, the ";" of
  // a short clause): those are looked for before the library is called.
  size_t near = std::min(count, from + 8);
  size_t at = from;
  while (at < near && kinds[at] != kCloserKinds[closer]) ++at;
  if (at == near && at < count) {
    const void* found = std::memchr(kinds + at, kCloserKinds[closer],
                                   count - at);
    at = found != nullptr
             ? static_cast<size_t>(static_cast<const uint8_t*>(found) - kinds)
             : count;
  }
  known[closer] = true;
  searched_from[closer] = from;
  answer[closer] = at;
  return at;
}

namespace {

// Whether the tokens from `at` may do something where no "}" follows: a
// "(*" comment, a string literal, a uses clause, or a directive that opens
// a conditional region or names an include file (or sets a switch).
bool MattersWithoutCloseBrace(const uint8_t* kinds, size_t at, size_t count) {
  auto kind = [&](size_t i) { return KindAt(kinds, count, i); };
  switch (kinds[at]) {
    case kOpenParen:
      return kind(at + 1) == kStar;
    case kQuoteToken:
    case kUses:
      return true;
    case kOpenBrace: {
      if (kind(at + 1) != kDollar) return false;
      TokenKind word = kind(at + 2);
      return word == kIfdef || word == kIfndef || word == kIfopt ||
             word == kLetterI;
    }
    default:
      return false;
  }
}

}  // namespace

size_t NextWithoutCloseBrace(const uint8_t* kinds, size_t from, size_t count) {
  size_t at = from;
#if defined(__SSE2__)
  // Sixteen tokens at a time, each with the two after it.
  auto same = [](__m128i k, uint8_t kind) {
    return _mm_cmpeq_epi8(k, _mm_set1_epi8(static_cast<char>(kind)));
  };
  for (; at + 18 <= count; at += 16) {
    auto load = [&](size_t i) {
      return _mm_loadu_si128(reinterpret_cast<const __m128i*>(kinds + i));
    };
    __m128i k0 = load(at), k1 = load(at + 1), k2 = load(at + 2);
    __m128i word = _mm_or_si128(
        _mm_or_si128(same(k2, kIfdef), same(k2, kIfndef)),
        _mm_or_si128(same(k2, kIfopt), same(k2, kLetterI)));
    __m128i directive = _mm_and_si128(
        _mm_and_si128(same(k0, kOpenBrace), same(k1, kDollar)), word);
    __m128i comment = _mm_and_si128(same(k0, kOpenParen), same(k1, kStar));
    __m128i other = _mm_or_si128(same(k0, kQuoteToken), same(k0, kUses));
    int hits = _mm_movemask_epi8(
        _mm_or_si128(_mm_or_si128(directive, comment), other));
    if (hits != 0) return at + static_cast<size_t>(std::countr_zero(
                                   static_cast<unsigned>(hits)));
  }
#endif
  while (at < count && !MattersWithoutCloseBrace(kinds, at, count)) ++at;
  return at;
}
