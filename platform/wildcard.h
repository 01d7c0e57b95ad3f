// DOS-style matching of a file name against the file part of a mask.
#pragma once

#include <string_view>

namespace pc {

// True when `name` matches `pattern`, comparing ASCII letters without
// regard to case: '*' matches any run of characters (dots included), '?'
// exactly one character. A pattern ending in ".*" also matches the name
// that has no dot at all, so "*.*" matches every name and "FOO.*" matches
// "FOO". Runs in O(pattern x name) time at worst.
bool WildcardMatch(std::string_view pattern, std::string_view name);

}  // namespace pc
