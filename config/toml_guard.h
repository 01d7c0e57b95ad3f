// What the TOML library must not be given. toml++ 3.3.0, Debian's, reaches
// a point it takes to be unreachable (undefined behaviour, a crash at
// best) when it tests some non-ASCII characters for being blanks: where a
// key or value should begin (outside strings and comments, where TOML
// allows no such character anyway), and at the start of the text that a
// line-ending backslash continues in a """ string. Such a text is refused
// before the library sees it, with its line.
#pragma once

#include <optional>
#include <string_view>

#include "config/config_error.h"

std::optional<ConfigError> UnsafeTomlText(std::string_view text,
                                          std::string_view file_name);
