// Moving the characters that toml++ 3.3.0 cannot test to the Private Use
// Area and back: a UTF-8 pass that changes only those code points (bytes
// that are no UTF-8 pass unchanged, for the library to reject).
#include "config/toml_guard.h"

#include <cstdint>
#include <iterator>

namespace {

// The three runs of code points concerned, each moved to its own slot of
// 0x400 code points from U+E000.
struct Run {
  char32_t first;
  char32_t last;
  char32_t skip;  // the one code point inside the run that is safe
};
constexpr Run kRuns[] = {
    {0x00A1, 0x0499, 0}, {0x2C5E, 0x3057, 0x3000}, {0xFB26, 0xFEFE, 0}};
constexpr char32_t kBlock = 0xE000;
constexpr char32_t kBlockEnd = 0xEBFF;  // three slots of 0x400

// One code point decoded at `at`, its length in `length`; a byte that
// begins no well-formed sequence comes back as itself, length 1, with
// `valid` false.
char32_t Decode(std::string_view text, size_t at, size_t& length,
                bool& valid) {
  auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
  unsigned char lead = byte(at);
  valid = true;
  length = 1;
  if (lead < 0x80) return lead;
  size_t extra = lead >= 0xC2 && lead <= 0xDF   ? 1
                 : lead >= 0xE0 && lead <= 0xEF ? 2
                 : lead >= 0xF0 && lead <= 0xF4 ? 3
                                                : 0;
  char32_t c = lead & (extra == 1 ? 0x1F : extra == 2 ? 0x0F : 0x07);
  for (size_t i = 1; i <= extra; ++i) {
    if (at + i >= text.size() || (byte(at + i) & 0xC0) != 0x80) {
      extra = 0;
      break;
    }
    c = (c << 6) | (byte(at + i) & 0x3F);
  }
  // Overlong forms, surrogates and code points past U+10FFFF are no UTF-8.
  if (extra == 0 || (extra == 2 && c < 0x800) ||
      (extra == 3 && (c < 0x10000 || c > 0x10FFFF)) ||
      (c >= 0xD800 && c <= 0xDFFF)) {
    valid = false;
    return lead;
  }
  length = extra + 1;
  return c;
}

void Encode(char32_t c, std::string& out) {
  // Only three-byte code points are written here.
  out += static_cast<char>(0xE0 | (c >> 12));
  out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
  out += static_cast<char>(0x80 | (c & 0x3F));
}

}  // namespace

std::optional<std::string> ShieldTomlText(std::string_view text,
                                          std::string_view file_name,
                                          ConfigError& error) {
  std::string shielded;
  shielded.reserve(text.size());
  for (size_t at = 0; at < text.size();) {
    size_t length = 1;
    bool valid = true;
    char32_t c = Decode(text, at, length, valid);
    if (valid && c >= kBlock && c <= kBlockEnd) {
      error = {std::string(file_name), LineAtOffset(text, at),
               "a character of the Private Use Area U+E000-U+EBFF, which "
               "this reader keeps for itself"};
      return std::nullopt;
    }
    bool moved = false;
    for (size_t run = 0; valid && run < std::size(kRuns); ++run) {
      if (c >= kRuns[run].first && c <= kRuns[run].last &&
          c != kRuns[run].skip) {
        Encode(kBlock + 0x400 * static_cast<char32_t>(run) +
                   (c - kRuns[run].first),
               shielded);
        moved = true;
      }
    }
    if (!moved) shielded.append(text.substr(at, length));
    at += length;
  }
  return shielded;
}

std::string UnshieldTomlText(std::string_view text) {
  std::string plain;
  plain.reserve(text.size());
  for (size_t at = 0; at < text.size();) {
    size_t length = 1;
    bool valid = true;
    char32_t c = Decode(text, at, length, valid);
    size_t run = valid && c >= kBlock && c <= kBlockEnd ? (c - kBlock) / 0x400
                                                        : std::size(kRuns);
    char32_t original =
        run < std::size(kRuns) ? kRuns[run].first + (c - kBlock) % 0x400 : 0;
    if (run < std::size(kRuns) && original <= kRuns[run].last) {
      // Back to UTF-8: two bytes below U+0800, three above.
      if (original < 0x800) {
        plain += static_cast<char>(0xC0 | (original >> 6));
        plain += static_cast<char>(0x80 | (original & 0x3F));
      } else {
        Encode(original, plain);
      }
    } else {
      plain.append(text.substr(at, length));
    }
    at += length;
  }
  return plain;
}
