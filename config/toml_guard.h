// What the TOML library must not see. toml++ 3.3.0, Debian's, reaches a
// point it takes to be unreachable (undefined behaviour, a crash at best)
// when it tests some non-ASCII characters for being blanks
// (U+00A1-U+0499, U+2C5E-U+3057 but U+3000, U+FB26-U+FEFE), and it tests
// any character near a value it cannot read, inside quotes too. So those
// characters are moved, before the library sees the text, to code points
// it tests safely (from U+E000, in Unicode's Private Use Area), and moved
// back in every string it gives. A text that holds code points of that
// block of its own (U+E000-U+EBFF) is refused with its line, so that
// nothing read back can be mistaken.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "config/config_error.h"

// The text with the characters moved, or an error for a text that holds
// the block's own code points.
std::optional<std::string> ShieldTomlText(std::string_view text,
                                          std::string_view file_name,
                                          ConfigError& error);

// A string the library gave, with the characters moved back.
std::string UnshieldTomlText(std::string_view text);
