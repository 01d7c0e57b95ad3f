// DOS-style wildcard matching, with a single backtrack point so that no
// pattern can take exponential time.
#include "platform/wildcard.h"

namespace pc {
namespace {

char Fold(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// Greedy match: on a mismatch, the last '*' seen takes one more character.
// Backtracking to the last star only is enough, because a later star can
// absorb anything an earlier one could.
bool Match(std::string_view pattern, std::string_view name) {
  size_t p = 0, n = 0;
  size_t star = std::string_view::npos, star_name = 0;
  while (n < name.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      star_name = n;
    } else if (p < pattern.size() &&
               (pattern[p] == '?' || Fold(pattern[p]) == Fold(name[n]))) {
      ++p;
      ++n;
    } else if (star != std::string_view::npos) {
      p = star + 1;
      n = ++star_name;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

// Where the first '*' or '?' at or after `from` stands, or npos (a plain
// loop: the library's search for either of two characters costs a call a
// character, and a pattern is asked about for every name of a listing).
size_t FirstWildcard(std::string_view pattern, size_t from) {
  for (size_t i = from; i < pattern.size(); ++i) {
    if (pattern[i] == '*' || pattern[i] == '?') return i;
  }
  return std::string_view::npos;
}

bool FoldedEqual(std::string_view a, std::string_view b) {
  for (size_t i = 0; i < a.size(); ++i) {
    if (Fold(a[i]) != Fold(b[i])) return false;
  }
  return true;
}

}  // namespace

size_t MaskNameStart(std::string_view mask) {
  size_t cut = mask.find_last_of(kMaskSeparators);
  return cut == std::string_view::npos ? 0 : cut + 1;
}

bool WildcardMatch(std::string_view pattern, std::string_view name) {
  // The usual patterns, a name or "*" and a name's end ("*.pas"), are
  // compared straight: the star of the second takes whatever comes before
  // the end, and neither ends in ".*".
  size_t first_wildcard = FirstWildcard(pattern, 0);
  if (first_wildcard == std::string_view::npos) {
    return pattern.size() == name.size() && FoldedEqual(pattern, name);
  }
  if (first_wildcard == 0 && pattern[0] == '*' &&
      FirstWildcard(pattern, 1) == std::string_view::npos) {
    std::string_view end = pattern.substr(1);
    return name.size() >= end.size() &&
           FoldedEqual(end, name.substr(name.size() - end.size()));
  }
  if (Match(pattern, name)) return true;
  if (pattern.size() >= 2 && pattern.substr(pattern.size() - 2) == ".*" &&
      name.find('.') == std::string_view::npos) {
    return Match(pattern.substr(0, pattern.size() - 2), name);
  }
  return false;
}

std::string FoldedName(std::string_view name) {
  std::string folded(name);
  for (char& c : folded) c = Fold(c);
  return folded;
}

}  // namespace pc
