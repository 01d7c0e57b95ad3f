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
  const __m128i zero = _mm_setzero_si128();
  // Each byte compared with its successor too, which must lie in the text.
  // The ends are counted in the bytes of `counts` (an end's mask is -1),
  // summed at most every 255 blocks, before a byte could overflow.
  while (to - p >= 16 && end - p > 16) {
    __m128i counts = zero;
    for (int blocks = 0; blocks < 255 && to - p >= 16 && end - p > 16;
         ++blocks) {
      __m128i here = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
      __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 1));
      __m128i ends = _mm_or_si128(
          _mm_cmpeq_epi8(here, lf),
          _mm_andnot_si128(_mm_cmpeq_epi8(next, lf), _mm_cmpeq_epi8(here, cr)));
      counts = _mm_sub_epi8(counts, ends);
      p += 16;
    }
    __m128i sums = _mm_sad_epu8(counts, zero);
    count += static_cast<size_t>(_mm_cvtsi128_si32(sums)) +
             static_cast<size_t>(_mm_extract_epi16(sums, 4));
  }
#endif
  for (; p < to; ++p) {
    if (*p == '\n' || (*p == '\r' && (p + 1 == end || p[1] != '\n'))) ++count;
  }
  return count;
}
