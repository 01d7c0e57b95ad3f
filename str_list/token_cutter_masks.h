// The bit masks of a 64-byte block of text that the cut works from: which
// bytes continue an identifier, which are digits, blanks, "_" or from 80h
// up. MasksOf makes them 16 bytes a load where the compiler has SSE2 (byte
// by byte elsewhere), MasksOfWide 32 bytes a load for processors with AVX2.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// Where the compiler can build a function for AVX2 beside the rest and the
// processor can be asked whether it has it, CutTokenStartsWide masks 32
// bytes a load. Not on Windows: GCC there does not align the stack for the
// 32-byte values it may spill.
#if (defined(__GNUC__) || defined(__clang__)) && defined(__x86_64__) && \
    !defined(_WIN32)
#define TOKEN_CUTTER_WIDE 1
#include <immintrin.h>
#endif

namespace token_cutter {

// How many bytes of a block the cut masks at a load: 16 (SSE2, or one at a
// time where the compiler has no SSE2), 32 (AVX2) or 64 (AVX-512).
enum class CutWidth : uint8_t { k16 = 16, k32 = 32, k64 = 64 };

// Bit i of each mask stands for byte i of a 64-byte block.
struct BlockMasks {
  uint64_t word = 0;   // letters, digits and "_" (of plain ASCII)
  uint64_t digit = 0;
  uint64_t blank = 0;
  uint64_t high = 0;   // bytes from 80h up, which the tables must settle
  uint64_t underscore = 0;
};

inline BlockMasks MasksOf(const char* block) {
  BlockMasks masks;
#if defined(__SSE2__)
  const __m128i case_bit = _mm_set1_epi8(0x20);
  for (int part = 0; part < 4; ++part) {
    __m128i bytes = _mm_loadu_si128(
        reinterpret_cast<const __m128i*>(block + 16 * part));
    // Signed compares: bytes from 80h up are below every bound here.
    __m128i folded = _mm_or_si128(bytes, case_bit);
    __m128i letter = _mm_and_si128(_mm_cmpgt_epi8(folded, _mm_set1_epi8('a' - 1)),
                                   _mm_cmplt_epi8(folded, _mm_set1_epi8('z' + 1)));
    __m128i digit = _mm_and_si128(_mm_cmpgt_epi8(bytes, _mm_set1_epi8('0' - 1)),
                                  _mm_cmplt_epi8(bytes, _mm_set1_epi8('9' + 1)));
    __m128i underscore = _mm_cmpeq_epi8(bytes, _mm_set1_epi8('_'));
    __m128i word = _mm_or_si128(_mm_or_si128(letter, digit), underscore);
    __m128i blank = _mm_or_si128(
        _mm_cmpeq_epi8(bytes, _mm_set1_epi8(' ')),
        _mm_and_si128(_mm_cmpgt_epi8(bytes, _mm_set1_epi8(0x08)),
                      _mm_cmplt_epi8(bytes, _mm_set1_epi8(0x0E))));
    int shift = 16 * part;
    auto bits = [&](__m128i m) {
      return static_cast<uint64_t>(static_cast<uint16_t>(_mm_movemask_epi8(m)))
             << shift;
    };
    masks.word |= bits(word);
    masks.digit |= bits(digit);
    masks.blank |= bits(blank);
    masks.high |= bits(bytes);
    masks.underscore |= bits(underscore);
  }
#else
  for (int i = 0; i < 64; ++i) {
    auto byte = static_cast<uint8_t>(block[i]);
    uint64_t bit = uint64_t{1} << i;
    if (byte >= 0x80) {
      masks.high |= bit;
      continue;
    }
    bool letter = static_cast<uint8_t>((byte | 0x20) - 'a') < 26;
    bool digit = static_cast<uint8_t>(byte - '0') < 10;
    if (letter || digit || byte == '_') masks.word |= bit;
    if (digit) masks.digit |= bit;
    if (byte == ' ' || (byte >= 0x09 && byte <= 0x0D)) masks.blank |= bit;
    if (byte == '_') masks.underscore |= bit;
  }
#endif
  return masks;
}

#if defined(TOKEN_CUTTER_WIDE)
// The 32 bits of a byte mask, moved up to their place in a block's mask.
inline uint64_t MaskBits(int bits, int shift) {
  return static_cast<uint64_t>(static_cast<uint32_t>(bits)) << shift;
}

// MasksOf, 32 bytes a load.
[[gnu::target("avx2")]] inline BlockMasks MasksOfWide(const char* block) {
  BlockMasks masks;
  const __m256i case_bit = _mm256_set1_epi8(0x20);
  for (int part = 0; part < 2; ++part) {
    __m256i bytes = _mm256_loadu_si256(
        reinterpret_cast<const __m256i*>(block + 32 * part));
    // Signed compares: bytes from 80h up are below every bound here.
    __m256i folded = _mm256_or_si256(bytes, case_bit);
    __m256i letter = _mm256_and_si256(
        _mm256_cmpgt_epi8(folded, _mm256_set1_epi8('a' - 1)),
        _mm256_cmpgt_epi8(_mm256_set1_epi8('z' + 1), folded));
    __m256i digit = _mm256_and_si256(
        _mm256_cmpgt_epi8(bytes, _mm256_set1_epi8('0' - 1)),
        _mm256_cmpgt_epi8(_mm256_set1_epi8('9' + 1), bytes));
    __m256i underscore = _mm256_cmpeq_epi8(bytes, _mm256_set1_epi8('_'));
    __m256i word =
        _mm256_or_si256(_mm256_or_si256(letter, digit), underscore);
    __m256i blank = _mm256_or_si256(
        _mm256_cmpeq_epi8(bytes, _mm256_set1_epi8(' ')),
        _mm256_and_si256(_mm256_cmpgt_epi8(bytes, _mm256_set1_epi8(0x08)),
                         _mm256_cmpgt_epi8(_mm256_set1_epi8(0x0E), bytes)));
    int shift = 32 * part;
    masks.word |= MaskBits(_mm256_movemask_epi8(word), shift);
    masks.digit |= MaskBits(_mm256_movemask_epi8(digit), shift);
    masks.blank |= MaskBits(_mm256_movemask_epi8(blank), shift);
    masks.high |= MaskBits(_mm256_movemask_epi8(bytes), shift);
    masks.underscore |= MaskBits(_mm256_movemask_epi8(underscore), shift);
  }
  return masks;
}
#endif

// How many bits of `bits` are set.
inline size_t CountBits(uint64_t bits) {
#if defined(__POPCNT__)
  return static_cast<size_t>(std::popcount(bits));
#else
  // Without the instruction the library's call would cost more than this.
  bits -= (bits >> 1) & 0x5555555555555555ull;
  bits = (bits & 0x3333333333333333ull) + ((bits >> 2) & 0x3333333333333333ull);
  bits = (bits + (bits >> 4)) & 0x0F0F0F0F0F0F0F0Full;
  return static_cast<size_t>((bits * 0x0101010101010101ull) >> 56);
#endif
}

}  // namespace token_cutter
