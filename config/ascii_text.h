// ASCII case and blanks, as the compilers and IDEs treat names: letters
// A-Z and a-z are the same letter, every other byte is itself; a blank is
// any byte up to the space.
#pragma once

#include <string>
#include <string_view>

std::string AsciiLower(std::string_view text);
std::string AsciiUpper(std::string_view text);
bool SameWithoutCase(std::string_view a, std::string_view b);
inline bool IsBlank(char c) { return static_cast<unsigned char>(c) <= ' '; }
std::string_view TrimBlanks(std::string_view text);
