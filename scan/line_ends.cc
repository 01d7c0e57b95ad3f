// Counting line ends: LF, and CR not followed by LF.
#include "scan/line_ends.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

size_t CountLineEnds(const char* from, const char* to, const char* end) {
  size_t count = 0;
  const char* p = from;
#if defined(__SSE2__)
  const __m128i lf = _mm_set1_epi8('\n');
  const __m128i cr = _mm_set1_epi8('\r');
  // Each byte compared with its successor too, which must lie in the text.
  while (to - p >= 16 && end - p > 16) {
    __m128i here = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 1));
    __m128i ends = _mm_or_si128(
        _mm_cmpeq_epi8(here, lf),
        _mm_andnot_si128(_mm_cmpeq_epi8(next, lf), _mm_cmpeq_epi8(here, cr)));
    count += static_cast<size_t>(
        __builtin_popcount(static_cast<unsigned>(_mm_movemask_epi8(ends))));
    p += 16;
  }
#endif
  for (; p < to; ++p) {
    if (*p == '\n' || (*p == '\r' && (p + 1 == end || p[1] != '\n'))) ++count;
  }
  return count;
}
