// What a string is to this program: the bytes before its first NUL, at most
// kLongestString of them (a longer one is kErrorStringTooLong), and the most
// of one string that the Formatter renders as an argument.
#pragma once

#include <cstddef>
#include <string_view>

constexpr size_t kLongestString = 65533;
// A rendered string argument is cut after this many bytes; a join of the
// scan (str_list.h), made as the Formatter's "%-%" makes it, keeps as much
// of each piece.
constexpr size_t kStringArgumentLimit = 9900;

// A string ends at its first NUL.
inline std::string_view UpToNul(std::string_view text) {
  return text.substr(0, text.find('\0'));
}
