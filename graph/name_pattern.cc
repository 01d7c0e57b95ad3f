// Name patterns: '*' matches any run of characters, every other character
// matches itself, ASCII letters without regard to case.
//
// The match walks name and pattern once, remembering only the last '*'
// seen: when a later literal part fails, that star takes one more character
// and the part is tried again. A part that matched after an earlier star
// never needs to be moved back past it, so this is enough and the usual
// patterns ("System.*", "*.Forms", "Core.*.Utils") take linear time.
#include "graph/name_pattern.h"

#include <cstddef>

namespace {

char Folded(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

}  // namespace

bool NameMatches(std::string_view pattern, std::string_view name) {
  size_t p = 0;
  size_t n = 0;
  size_t star = std::string_view::npos;  // position of the last '*'
  size_t resume = 0;                     // where that star's run ends now
  while (n < name.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      resume = n;
    } else if (p < pattern.size() && Folded(pattern[p]) == Folded(name[n])) {
      ++p;
      ++n;
    } else if (star != std::string_view::npos) {
      p = star + 1;
      n = ++resume;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}
