// Extraction of the unit names of one uses clause.
#pragma once

#include <cstddef>
#include <string_view>

#include "scan/token_index.h"

// The uses clause that starts at `begin` (the token after USES); gives the
// index at which the clause's rest begins (its ";" or the end).
size_t ScanUsesFrom(std::string_view file_name, const TokenFinder& finder,
                    size_t begin);
// Offers each comma-separated piece of a clause's joined text to the
// UsageStore, a brace comment at the start of a piece dropped.
void SplitUnitNames(std::string_view file_name, std::string_view names);
