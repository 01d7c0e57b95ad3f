// DOS-style file masks: where a mask's directory part ends, and matching a
// file name against its file part.
#pragma once

#include <cstddef>
#include <string_view>

namespace pc {

// The index at which the file part of `mask` begins: right after its last
// separator ('/', '\' or ':'), or 0 when it has none. What comes before is
// the mask's directory part, separator included.
size_t MaskNameStart(std::string_view mask);

// True when `name` matches `pattern`, comparing ASCII letters without
// regard to case: '*' matches any run of characters (dots included), '?'
// exactly one character. A pattern ending in ".*" also matches the name
// that has no dot at all, so "*.*" matches every name and "FOO.*" matches
// "FOO". Runs in O(pattern x name) time at worst.
bool WildcardMatch(std::string_view pattern, std::string_view name);

}  // namespace pc
