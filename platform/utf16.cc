// UTF-8 to UTF-16 and back.
#include "platform/utf16.h"

#include <cstdint>

#include "platform/utf8.h"

namespace pc {
namespace {

// Converts one code point at a time, with no failure result: malformed UTF-8 becomes U+FFFD, and
// Utf16ToUtf8 hands an unpaired surrogate to AppendUtf8 unchanged.
constexpr char32_t kReplacement = 0xFFFD;

// The code point of the sequence at text[at], advancing `at`; U+FFFD and one
// byte for a malformed one. Three-byte surrogates are taken as they are.
char32_t NextCodePoint(std::string_view text, size_t& at) {
  uint8_t b = static_cast<uint8_t>(text[at++]);
  if (b < 0x80) return b;
  int follow = 0;
  char32_t c = 0, least = 0;
  if (b >= 0xC2 && b <= 0xDF) {
    follow = 1, c = b & 0x1F, least = 0x80;
  } else if (b >= 0xE0 && b <= 0xEF) {
    follow = 2, c = b & 0x0F, least = 0x800;
  } else if (b >= 0xF0 && b <= 0xF4) {
    follow = 3, c = b & 0x07, least = 0x10000;
  } else {
    return kReplacement;
  }
  // Every failure return leaves `at` just past the lead byte, so the next call resumes there: E2
  // 41 gives U+FFFD, then 'A'.
  if (text.size() - at < static_cast<size_t>(follow)) return kReplacement;
  for (int i = 0; i < follow; ++i) {
    uint8_t f = static_cast<uint8_t>(text[at + static_cast<size_t>(i)]);
    if ((f & 0xC0) != 0x80) return kReplacement;
    c = (c << 6) | (f & 0x3F);
  }
  // Rejects overlong forms, such as E0 80 80 (0, below 0x800), and values past Unicode's end, such
  // as F4 90 80 80 (0x110000).
  if (c < least || c > 0x10FFFF) return kReplacement;
  at += static_cast<size_t>(follow);
  return c;
}

}  // namespace

std::wstring Utf8ToUtf16(std::string_view text) {
  std::wstring out;
  // Enough for any input: no sequence yields more units than it has bytes.
  out.reserve(text.size());
  size_t at = 0;
  while (at < text.size()) {
    char32_t c = NextCodePoint(text, at);
    if (c >= 0x10000) {
      c -= 0x10000;
      // U+1F600 leaves 0xF600 here, giving D83D, then DE00.
      out += static_cast<wchar_t>(0xD800 + (c >> 10));
      out += static_cast<wchar_t>(0xDC00 + (c & 0x3FF));
    } else {
      out += static_cast<wchar_t>(c);
    }
  }
  return out;
}

std::string Utf16ToUtf8(std::wstring_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    // Where wchar_t is wider than 16 bits, only the low 16 count as the unit.
    char32_t c = static_cast<char32_t>(text[i]) & 0xFFFF;
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size()) {
      char32_t low = static_cast<char32_t>(text[i + 1]) & 0xFFFF;
      if (low >= 0xDC00 && low <= 0xDFFF) {
        c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
        ++i;
      }
    }
    AppendUtf8(out, c);
  }
  return out;
}

}  // namespace pc
