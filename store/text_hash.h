// Hashing and comparing the short names that the store's indexes hold
// (unit names, file names): a word at a time, never reading past the
// text, so that a record costs a few instructions rather than a call.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace text_hash {

inline uint64_t Load8(const char* p) {
  uint64_t word;
  std::memcpy(&word, p, 8);
  return word;
}

inline uint64_t Load4(const char* p) {
  uint32_t word;
  std::memcpy(&word, p, 4);
  return word;
}

// The bytes of a text of 1 to 8 bytes as one word. Texts of one length
// give equal words exactly when they are equal.
inline uint64_t LoadShort(const char* p, size_t n) {
  if (n == 8) return Load8(p);
  if (n >= 4) return (Load4(p) << 32) | Load4(p + n - 4);
  return (uint64_t{static_cast<uint8_t>(p[0])} << 16) |
         (uint64_t{static_cast<uint8_t>(p[n / 2])} << 8) |
         static_cast<uint8_t>(p[n - 1]);
}

inline uint64_t Mix(uint64_t x) {
  x ^= x >> 31;
  x *= 0xBF58476D1CE4E5B9ull;
  x ^= x >> 29;
  return x;
}

}  // namespace text_hash

// A hash of `text` continuing from `seed`; its length goes in too, so a
// pair hashed one text after the other cannot collide by shifting a byte
// from one to the other.
inline size_t HashText(std::string_view text, uint64_t seed) {
  using namespace text_hash;
  const char* p = text.data();
  size_t n = text.size();
  uint64_t hash = Mix(seed ^ (n * 0x9E3779B97F4A7C15ull));
  for (; n > 8; p += 8, n -= 8) hash = Mix(hash ^ Load8(p));
  if (n > 0) hash = Mix(hash ^ LoadShort(p, n));
  return static_cast<size_t>(hash);
}

// a == b, inline for texts of up to 16 bytes.
inline bool SameText(std::string_view a, std::string_view b) {
  using namespace text_hash;
  size_t n = a.size();
  if (n != b.size()) return false;
  if (n == 0) return true;
  if (n <= 8) return LoadShort(a.data(), n) == LoadShort(b.data(), n);
  if (n <= 16) {
    return Load8(a.data()) == Load8(b.data()) &&
           Load8(a.data() + n - 8) == Load8(b.data() + n - 8);
  }
  return std::memcmp(a.data(), b.data(), n) == 0;
}
