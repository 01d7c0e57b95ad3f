// The ends of comments and strings: a search for the first of a few
// bytes, sixteen at a time where SSE2 is there, and the counting of levels
// when comments nest.
#include "scan/modern_comments.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// The first byte at or after `p` that is `a`, `b` or `c`, or `end`.
const char* FirstOf(const char* p, const char* end, char a, char b, char c) {
#if defined(__SSE2__)
  const __m128i want_a = _mm_set1_epi8(a);
  const __m128i want_b = _mm_set1_epi8(b);
  const __m128i want_c = _mm_set1_epi8(c);
  auto matches = [&](const char* at) {
    __m128i here = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
    return _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(here, want_a),
                                     _mm_cmpeq_epi8(here, want_b)),
                        _mm_cmpeq_epi8(here, want_c));
  };
  // Thirty-two bytes a round while the text lasts, then sixteen.
  while (end - p >= 32) {
    __m128i low = matches(p);
    __m128i high = matches(p + 16);
    int mask = _mm_movemask_epi8(_mm_or_si128(low, high));
    if (mask != 0) {
      int first = _mm_movemask_epi8(low);
      if (first != 0) return p + __builtin_ctz(static_cast<unsigned>(first));
      return p + 16 + __builtin_ctz(static_cast<unsigned>(mask));
    }
    p += 32;
  }
  while (end - p >= 16) {
    int mask = _mm_movemask_epi8(matches(p));
    if (mask != 0) return p + __builtin_ctz(static_cast<unsigned>(mask));
    p += 16;
  }
#endif
  while (p < end && *p != a && *p != b && *p != c) ++p;
  return p;
}

// The first "*)" at or after `p`, or `end`.
const char* StarParen(const char* p, const char* end) {
  while (p < end) {
    const void* star = std::memchr(p, '*', static_cast<size_t>(end - p));
    if (star == nullptr) return end;
    const char* at = static_cast<const char*>(star);
    if (at + 1 < end && at[1] == ')') return at;
    p = at + 1;
  }
  return end;
}

}  // namespace

const char* LineCommentEnd(const char* p, const char* end) {
  return FirstOf(p, end, '\n', '\r', '\r');
}

const char* BraceCommentEnd(const char* p, const char* end, bool nested) {
  if (!nested) {
    const void* close = std::memchr(p, '}', static_cast<size_t>(end - p));
    return close != nullptr ? static_cast<const char*>(close) : end;
  }
  size_t depth = 1;
  for (;;) {
    p = FirstOf(p, end, '{', '}', '}');
    if (p == end) return end;
    if (*p == '}' && --depth == 0) return p;
    if (*p == '{') ++depth;
    ++p;
  }
}

const char* ParenCommentEnd(const char* p, const char* end, bool nested) {
  if (!nested) return StarParen(p, end);
  size_t depth = 1;
  for (;;) {
    p = FirstOf(p, end, '(', '*', '*');
    if (p + 1 >= end) return end;
    if (*p == '*') {
      if (p[1] == ')' && --depth == 0) return p;
      p += p[1] == ')' ? 2 : 1;
    } else if (p[1] != '*') {
      ++p;
    } else if (p + 2 < end && p[2] == ')') {
      // "(*)" closes a level; its "*)" is the closer.
      if (--depth == 0) return p + 1;
      p += 3;
    } else {
      ++depth;
      p += 2;
    }
  }
}

const char* StringEnd(const char* p, const char* end) {
  return FirstOf(p, end, '\'', '\n', '\r');
}
