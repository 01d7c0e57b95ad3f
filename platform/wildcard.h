// DOS-style file masks: where a mask's directory part ends, and matching a
// file name against its file part.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace pc {

// The characters after which a mask's file part begins, a decision of the
// host alone: '/' and '\' everywhere; ':' only where names begin with a
// drive letter, which Linux has not (there ':' is an ordinary character of
// a name, as in 12:30.PAS).
#ifdef _WIN32
inline constexpr std::string_view kMaskSeparators = "/\\:";
#else
inline constexpr std::string_view kMaskSeparators = "/\\";
#endif

// Whether `c` is one of kMaskSeparators, without a call for each byte.
constexpr bool IsMaskSeparator(char c) {
  for (char separator : kMaskSeparators) {
    if (c == separator) return true;
  }
  return false;
}

// The index at which the file part of `mask` begins: right after its last
// separator, or 0 when it has none. What comes before is the mask's
// directory part, separator included.
size_t MaskNameStart(std::string_view mask);

// True when `name` matches `pattern`, comparing ASCII letters without
// regard to case: '*' matches any run of characters (dots included), '?'
// exactly one character. A pattern ending in ".*" also matches the name
// that has no dot at all, so "*.*" matches every name and "FOO.*" matches
// "FOO". Runs in O(pattern x name) time at worst.
bool WildcardMatch(std::string_view pattern, std::string_view name);

// `name` with its ASCII letters in lower case: the key under which a
// pattern without wildcards and the names it matches meet.
std::string FoldedName(std::string_view name);

}  // namespace pc
