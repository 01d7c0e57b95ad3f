// Fuzz target: a pattern and a name from the bytes (split at the first NUL),
// matched by WildcardMatch and by a plain table matcher written from the
// rules: '*' any run, '?' one character, ASCII letters without regard to
// case, and a pattern ending in ".*" also matching a name without a dot.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/wildcard.h"

namespace {

char Fold(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; }

// matched[p][n]: the first p pattern characters match the first n name
// characters.
bool TableMatch(std::string_view pattern, std::string_view name) {
  size_t rows = pattern.size() + 1, columns = name.size() + 1;
  std::vector<char> matched(rows * columns, 0);
  auto at = [&](size_t p, size_t n) -> char& { return matched[p * columns + n]; };
  at(0, 0) = 1;
  for (size_t p = 1; p < rows; ++p) {
    char c = pattern[p - 1];
    for (size_t n = 0; n < columns; ++n) {
      if (c == '*') {
        at(p, n) = at(p - 1, n) || (n > 0 && at(p, n - 1));
      } else if (n > 0) {
        at(p, n) = at(p - 1, n - 1) && (c == '?' || Fold(c) == Fold(name[n - 1]));
      }
    }
  }
  return at(rows - 1, columns - 1);
}

bool ModelMatch(std::string_view pattern, std::string_view name) {
  if (TableMatch(pattern, name)) return true;
  bool dot_star = pattern.size() >= 2 && pattern.ends_with(".*");
  return dot_star && name.find('.') == std::string_view::npos &&
         TableMatch(pattern.substr(0, pattern.size() - 2), name);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 600) return -1;  // the table is pattern x name
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  size_t cut = bytes.find('\0');
  if (cut == std::string_view::npos) cut = bytes.size() / 2;
  std::string_view pattern = bytes.substr(0, cut);
  std::string_view name = bytes.substr(std::min(cut + 1, bytes.size()));
  if (pc::WildcardMatch(pattern, name) != ModelMatch(pattern, name)) {
    __builtin_trap();
  }
  return 0;
}
