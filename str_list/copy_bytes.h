// CopyBytes: memcpy for the short runs that names and tokens are, inline.
// A run of up to 16 bytes is copied as two overlapping words (or halves,
// or bytes), so that the few bytes of a token cost no library call; a
// longer one goes to memcpy.
#pragma once

#include <cstddef>
#include <cstring>

inline void CopyBytes(void* to, const void* from, size_t n) {
  auto* d = static_cast<unsigned char*>(to);
  auto* s = static_cast<const unsigned char*>(from);
  if (n > 16) {
    std::memcpy(d, s, n);
  } else if (n >= 8) {
    unsigned char head[8], tail[8];
    std::memcpy(head, s, 8);
    std::memcpy(tail, s + n - 8, 8);
    std::memcpy(d, head, 8);
    std::memcpy(d + n - 8, tail, 8);
  } else if (n >= 4) {
    unsigned char head[4], tail[4];
    std::memcpy(head, s, 4);
    std::memcpy(tail, s + n - 4, 4);
    std::memcpy(d, head, 4);
    std::memcpy(d + n - 4, tail, 4);
  } else {
    for (size_t i = 0; i < n; ++i) d[i] = s[i];
  }
}
