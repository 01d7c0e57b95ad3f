// The class lookup, upper-casing in place (all of a text, or up to its
// first Ctrl-Z or NUL), which of the wide cuts run here, and a token
// list's room.
#include "str_list/tokenizer.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "runtime/memory.h"
#include "str_list/token_cutter.h"
#include "str_list/token_starts.h"

using token_cutter::kCharClass;
using token_cutter::kUpperMap;

CharClass ClassOf(uint8_t byte) { return kCharClass[byte]; }

// Runs of plain ASCII (most of any source text) are mapped with
// arithmetic that the compiler turns into vector code; a run holding a
// byte from 80h up goes through the table.
void UpperCaseInPlace(char* text, size_t length) {
  constexpr size_t kRun = 32;
  size_t i = 0;
  for (; i + kRun <= length; i += kRun) {
    uint8_t high = 0;
    for (size_t j = 0; j < kRun; ++j) high |= static_cast<uint8_t>(text[i + j]);
    if (high & 0x80) {
      for (size_t j = 0; j < kRun; ++j) {
        text[i + j] = static_cast<char>(kUpperMap[static_cast<uint8_t>(text[i + j])]);
      }
    } else {
      for (size_t j = 0; j < kRun; ++j) {
        auto c = static_cast<uint8_t>(text[i + j]);
        text[i + j] = static_cast<char>(
            c - (static_cast<uint8_t>(c - 'a') < 26 ? 0x20 : 0));
      }
    }
  }
  for (; i < length; ++i) {
    text[i] = static_cast<char>(kUpperMap[static_cast<uint8_t>(text[i])]);
  }
}

namespace {

// The index of the first `byte` in text[0, size), or size.
size_t IndexOf(const char* text, size_t size, char byte) {
  if (size == 0) return 0;  // an empty buffer may have no bytes at all
  const void* found = std::memchr(text, byte, size);
  return found != nullptr
             ? static_cast<size_t>(static_cast<const char*>(found) - text)
             : size;
}

#if defined(TOKEN_CUTTER_WIDE)
// The bytes of text[0, length) through UpperMap from `from` on, up to
// the first Ctrl-Z or NUL; gives its index (or `length`).
size_t UpperCaseBytesToStop(char* text, size_t from, size_t length) {
  for (size_t i = from; i < length; ++i) {
    auto c = static_cast<uint8_t>(text[i]);
    if (c == 0x1A || c == 0) return i;
    text[i] = static_cast<char>(kUpperMap[c]);
  }
  return length;
}

// UpperCaseBytesToStop from the start, 32 bytes a load: a load without a
// stop or a byte from 80h up has its lower-case letters' case bit cleared,
// one with a byte from 80h up goes through the table, and one with a stop
// goes byte by byte from there.
[[gnu::target("avx2")]] size_t UpperCaseToStopWide(char* text, size_t length) {
  const __m256i zero = _mm256_setzero_si256();
  const __m256i ctrl_z = _mm256_set1_epi8(0x1A);
  const __m256i before_a = _mm256_set1_epi8('a' - 1);
  const __m256i after_z = _mm256_set1_epi8('z' + 1);
  const __m256i case_bit = _mm256_set1_epi8(0x20);
  size_t i = 0;
  for (; i + 32 <= length; i += 32) {
    auto* at = reinterpret_cast<__m256i*>(text + i);
    __m256i bytes = _mm256_loadu_si256(at);
    __m256i stops = _mm256_or_si256(_mm256_cmpeq_epi8(bytes, zero),
                                    _mm256_cmpeq_epi8(bytes, ctrl_z));
    if (_mm256_movemask_epi8(stops) != 0) break;
    if (_mm256_movemask_epi8(bytes) != 0) {
      UpperCaseBytesToStop(text, i, i + 32);
      continue;
    }
    __m256i lower = _mm256_and_si256(_mm256_cmpgt_epi8(bytes, before_a),
                                     _mm256_cmpgt_epi8(after_z, bytes));
    _mm256_storeu_si256(
        at, _mm256_sub_epi8(bytes, _mm256_and_si256(lower, case_bit)));
  }
  return UpperCaseBytesToStop(text, i, length);
}

// UpperCaseBytesToStop from the start, 64 bytes a load, every byte
// through the table at once; the last load takes only the text's bytes.
[[gnu::target(TOKEN_CUTTER_WIDEST_TARGET)]] size_t UpperCaseToStop64(
    char* text, size_t length) {
  const token_cutter::ByteTable64 upper =
      token_cutter::LoadTable64(kUpperMap.data());
  const __m512i ctrl_z = _mm512_set1_epi8(0x1A);
  for (size_t i = 0; i < length; i += 64) {
    size_t left = length - i;
    uint64_t in = left >= 64 ? ~uint64_t{0} : (uint64_t{1} << left) - 1;
    __m512i bytes = _mm512_maskz_loadu_epi8(in, text + i);
    uint64_t stops = (_mm512_testn_epi8_mask(bytes, bytes) |
                      _mm512_cmpeq_epi8_mask(bytes, ctrl_z)) &
                     in;
    uint64_t before = stops != 0 ? (stops & (0 - stops)) - 1 : in;
    _mm512_mask_storeu_epi8(text + i, before,
                            token_cutter::LookUp64(upper, bytes));
    if (stops != 0) return i + static_cast<size_t>(std::countr_zero(stops));
  }
  return length;
}
#endif

}  // namespace

TextEnds UpperCaseText(char* text, size_t size, token_cutter::CutWidth width) {
  TextEnds ends;
#if defined(TOKEN_CUTTER_WIDE)
  if (width != token_cutter::CutWidth::k16) {
    ends.length = width == token_cutter::CutWidth::k64
                      ? UpperCaseToStop64(text, size)
                      : UpperCaseToStopWide(text, size);
    ends.end = ends.length < size && text[ends.length] == '\0'
                   ? ends.length + IndexOf(text + ends.length,
                                           size - ends.length, 0x1A)
                   : ends.length;
    return ends;
  }
#else
  (void)width;
#endif
  ends.end = IndexOf(text, size, 0x1A);
  ends.length = IndexOf(text, ends.end, '\0');
  UpperCaseInPlace(text, ends.length);
  return ends;
}

bool token_cutter::CutAvailable(CutWidth width) {
#if defined(TOKEN_CUTTER_WIDE)
  static const bool wide = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi") &&
           __builtin_cpu_supports("bmi2") && __builtin_cpu_supports("popcnt");
  }();
  static const bool widest =
      wide && __builtin_cpu_supports("avx512f") &&
      __builtin_cpu_supports("avx512bw") &&
      __builtin_cpu_supports("avx512vl") &&
      __builtin_cpu_supports("avx512vbmi") &&
      __builtin_cpu_supports("avx512vbmi2");
  switch (width) {
    case CutWidth::k16:
      return true;
    case CutWidth::k32:
      return wide;
    case CutWidth::k64:
      return widest;
  }
  return false;
#else
  return width == CutWidth::k16;
#endif
}

token_cutter::CutWidth token_cutter::WidestCut() {
  for (CutWidth width : {CutWidth::k64, CutWidth::k32}) {
    if (CutAvailable(width)) return width;
  }
  return CutWidth::k16;
}

size_t TokenRoom(size_t text_length) {
  size_t free = WorkFree();
  size_t usable = free > alignof(std::string_view)
                      ? free - alignof(std::string_view)
                      : 0;
  return std::min(text_length + 1, usable / sizeof(std::string_view));
}
