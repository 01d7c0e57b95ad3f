// The words that can never be a unit's name: those Free Pascal refuses as
// one in any of its language modes, and Delphi's reserved words. A uses
// clause ends at one of them.
#pragma once

#include <string_view>

// Whether `word` is one of them, without regard to ASCII case.
bool ReservedWord(std::string_view word);
