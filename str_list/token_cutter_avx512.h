// The cut's steps for processors with AVX-512 (its byte, VBMI and VBMI2
// parts): the masks of a 64-byte block from one load, and the starts and
// marks of a block whose masks settle its tokens written by compressing the
// block's positions and marks instead of one token at a time.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

#include "str_list/token_cutter_masks.h"

#if defined(TOKEN_CUTTER_WIDE)
#include <immintrin.h>

// The processor's parts that the 64-byte cut is built for.
#define TOKEN_CUTTER_WIDEST_TARGET \
  "avx512f,avx512bw,avx512vl,avx512vbmi,avx512vbmi2,bmi,bmi2,popcnt"

namespace token_cutter {

// The bytes of `bytes` from `start` up to `start` + `count` (unsigned: a
// byte below `start` wraps above every count).
[[gnu::target(TOKEN_CUTTER_WIDEST_TARGET)]] inline uint64_t InRange64(
    __m512i bytes, char start, char count) {
  return _mm512_cmplt_epu8_mask(_mm512_sub_epi8(bytes, _mm512_set1_epi8(start)),
                                _mm512_set1_epi8(count));
}

// MasksOf, 64 bytes a load.
[[gnu::target(TOKEN_CUTTER_WIDEST_TARGET)]] inline BlockMasks MasksOf64(
    const char* block) {
  __m512i bytes = _mm512_loadu_si512(block);
  __m512i folded = _mm512_or_si512(bytes, _mm512_set1_epi8(0x20));
  BlockMasks masks;
  masks.digit = InRange64(bytes, '0', 10);
  masks.underscore = _mm512_cmpeq_epi8_mask(bytes, _mm512_set1_epi8('_'));
  masks.word = InRange64(folded, 'a', 26) | masks.digit | masks.underscore;
  masks.blank = InRange64(bytes, 0x09, 5) |
                _mm512_cmpeq_epi8_mask(bytes, _mm512_set1_epi8(' '));
  masks.high = _mm512_movepi8_mask(bytes);
  return masks;
}

// A table of 256 bytes in four registers, for looking up 64 bytes at once.
struct ByteTable64 {
  __m512i part[4];
};

[[gnu::target(TOKEN_CUTTER_WIDEST_TARGET)]] inline ByteTable64 LoadTable64(
    const uint8_t* table) {
  ByteTable64 loaded;
  for (int at = 0; at < 4; ++at) loaded.part[at] = _mm512_loadu_si512(table + 64 * at);
  return loaded;
}

// What `table` maps each of the 64 bytes of `bytes` to: the low seven bits
// pick an entry of the lower or the upper half, the top bit the half.
[[gnu::target(TOKEN_CUTTER_WIDEST_TARGET)]] inline __m512i LookUp64(
    const ByteTable64& table, __m512i bytes) {
  __m512i lower = _mm512_permutex2var_epi8(table.part[0], bytes, table.part[1]);
  __m512i upper = _mm512_permutex2var_epi8(table.part[2], bytes, table.part[3]);
  return _mm512_mask_blend_epi8(_mm512_movepi8_mask(bytes), lower, upper);
}

// Writes the starts (`base` and the bit) of the set bits of `found` to
// `out` and what `first_byte` maps the byte at each to `out_marks`, in
// order, from the block's `bytes`; writes nothing past them. Gives how many,
// and in `asking` the bits of `found` whose mark is `ask`.
[[gnu::target(TOKEN_CUTTER_WIDEST_TARGET)]] inline size_t WriteStarts64(
    uint64_t found, uint32_t base, const char* bytes,
    const ByteTable64& first_byte, uint8_t ask, uint32_t* out,
    uint8_t* out_marks, uint64_t& asking) {
  auto n = static_cast<size_t>(std::popcount(found));
  auto leading = [](size_t count) {
    return count >= 64 ? ~uint64_t{0} : (uint64_t{1} << count) - 1;
  };
  __m512i marks = LookUp64(first_byte, _mm512_loadu_si512(bytes));
  asking = _mm512_mask_cmpeq_epi8_mask(found, marks,
                                       _mm512_set1_epi8(static_cast<char>(ask)));
  _mm512_mask_storeu_epi8(out_marks, leading(n),
                          _mm512_maskz_compress_epi8(found, marks));
  __m512i at = _mm512_add_epi32(
      _mm512_set1_epi32(static_cast<int>(base)),
      _mm512_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15));
  const __m512i sixteen = _mm512_set1_epi32(16);
  for (int part = 0; part < 4; ++part) {
    auto quarter = static_cast<__mmask16>(found >> (16 * part));
    auto count = static_cast<size_t>(std::popcount(quarter));
    _mm512_mask_storeu_epi32(out, static_cast<__mmask16>(leading(count)),
                             _mm512_maskz_compress_epi32(quarter, at));
    out += count;
    at = _mm512_add_epi32(at, sixteen);
  }
  return n;
}

}  // namespace token_cutter
#endif
