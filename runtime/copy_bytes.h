// CopyBytes: memcpy for the short runs that names and tokens are, inline.
// A run of up to 16 bytes is copied as two overlapping words (or halves,
// or bytes), so that the few bytes of a token cost no library call; a
// longer one goes to memcpy.
#pragma once

#include <cstddef>
#include <cstring>

// Copies n bytes, Width <= n <= 2 * Width, as its first and last Width.
template <size_t Width>
inline void CopyEnds(unsigned char* d, const unsigned char* s, size_t n) {
  unsigned char head[Width], tail[Width];
  std::memcpy(head, s, Width);
  std::memcpy(tail, s + n - Width, Width);
  std::memcpy(d, head, Width);
  std::memcpy(d + n - Width, tail, Width);
}

inline void CopyBytes(void* to, const void* from, size_t n) {
  auto* d = static_cast<unsigned char*>(to);
  auto* s = static_cast<const unsigned char*>(from);
  if (n > 16) {
    std::memcpy(d, s, n);
  } else if (n >= 8) {
    CopyEnds<8>(d, s, n);
  } else if (n >= 4) {
    CopyEnds<4>(d, s, n);
  } else {
    for (size_t i = 0; i < n; ++i) d[i] = s[i];
  }
}
