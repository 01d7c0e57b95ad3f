// Where the modern reading's pass between regions stops: sixteen bytes at a
// time where SSE2 is there, a table of stop bytes for the rest.
#include "scan/modern_stops.h"

#include <array>
#include <cstdint>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// Finds the next byte at which a scan must look closer, or `end` when there is none. NextStop
// turns the runtime `watch` into a template argument, so each watch gets its own loop. With SSE2
// that loop tests both bytes of a pair sixteen positions at a time; the table built here then
// serves the remaining bytes, or all of them without SSE2, by first byte alone. The result can be
// `p` itself, so a caller must step past a stop before asking again.
constexpr std::array<bool, 256> MakeStopBytes(std::string_view extra,
                                              bool words = true) {
  std::array<bool, 256> table{};
  for (char c : {'/', '{', '(', '\''}) table[static_cast<uint8_t>(c)] = true;
  if (words) table['u'] = table['U'] = true;
  for (char c : extra) table[static_cast<uint8_t>(c)] = true;
  return table;
}

// By what the pass watches for.
constexpr std::array<std::array<bool, 256>, 4> kStop = {
    MakeStopBytes(""), MakeStopBytes("iI"), MakeStopBytes("rRcC"),
    MakeStopBytes("", false)};

template <Watch watch>
const char* NextStopOf(const char* p, const char* end) {
#if defined(__SSE2__)
  // Sixteen bytes at a time, each compared with its successor as well.
  const __m128i open_brace = _mm_set1_epi8('{');
  const __m128i quote = _mm_set1_epi8('\'');
  const __m128i open_paren = _mm_set1_epi8('(');
  const __m128i star = _mm_set1_epi8('*');
  const __m128i slash = _mm_set1_epi8('/');
  // Setting this bit folds "U" (0x55) onto "u" (0x75); no third byte lands there, so the letter
  // pairs match exactly.
  const __m128i lower = _mm_set1_epi8(0x20);
  auto pair = [&](__m128i here, __m128i next, char first, char second) {
    return _mm_and_si128(
        _mm_cmpeq_epi8(_mm_or_si128(here, lower), _mm_set1_epi8(first)),
        _mm_cmpeq_epi8(_mm_or_si128(next, lower), _mm_set1_epi8(second)));
  };
  // `next` reads up to p[16], so seventeen bytes must remain; the last sixteen or fewer go to the
  // scalar loop.
  while (end - p > 16) {
    __m128i here = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 1));
    __m128i stops = _mm_or_si128(_mm_cmpeq_epi8(here, open_brace),
                                 _mm_cmpeq_epi8(here, quote));
    stops = _mm_or_si128(
        stops, _mm_and_si128(_mm_cmpeq_epi8(here, open_paren),
                             _mm_cmpeq_epi8(next, star)));
    stops = _mm_or_si128(stops, _mm_and_si128(_mm_cmpeq_epi8(here, slash),
                                              _mm_cmpeq_epi8(next, slash)));
    if constexpr (watch != Watch::skipped) {
      stops = _mm_or_si128(stops, pair(here, next, 'u', 's'));
    }
    if constexpr (watch == Watch::implementation) {
      stops = _mm_or_si128(stops, pair(here, next, 'i', 'm'));
    } else if constexpr (watch == Watch::package) {
      stops = _mm_or_si128(stops, pair(here, next, 'r', 'e'));
      stops = _mm_or_si128(stops, pair(here, next, 'c', 'o'));
    }
    int mask = _mm_movemask_epi8(stops);
    // Bit n stands for p[n], so the lowest set bit is the earliest stop: mask 0b1010000 gives p +
    // 4.
    if (mask != 0) return p + __builtin_ctz(static_cast<unsigned>(mask));
    p += 16;
  }
#endif
  // Indexed by the enumerator's value, so kStop must keep the order of Watch.
  const std::array<bool, 256>& stop = kStop[static_cast<size_t>(watch)];
  while (p < end && !stop[static_cast<uint8_t>(*p)]) ++p;
  return p;
}

}  // namespace

const char* NextStop(Watch watch, const char* p, const char* end) {
  switch (watch) {
    case Watch::implementation:
      return NextStopOf<Watch::implementation>(p, end);
    case Watch::package:
      return NextStopOf<Watch::package>(p, end);
    case Watch::skipped:
      return NextStopOf<Watch::skipped>(p, end);
    case Watch::none:
      break;
  }
  return NextStopOf<Watch::none>(p, end);
}

