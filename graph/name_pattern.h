// Patterns of unit names, as options and rules write them: '*' stands for
// any run of characters (dots included), every other character for itself,
// ASCII letters without regard to case ("System.*", "sysutils").
#pragma once

#include <string_view>

bool NameMatches(std::string_view pattern, std::string_view name);
