// Extraction of the unit names of one uses clause.
#pragma once

#include <cstddef>
#include <string_view>

#include "scan/classic_names.h"
#include "scan/token_index.h"

// The uses clause that starts at `begin` (the token after USES), joined
// behind the names found before; gives the index at which the clause's
// rest begins (its ";" or the end).
size_t ScanUsesFrom(const TokenFinder& finder, size_t begin,
                    ClassicNames& names);
