// Extraction of the unit names of one uses clause.
#pragma once

#include <string_view>

#include "scan/source_scanner.h"

// `list` is what follows the USES token; the result starts with the ";"
// that ended the clause, or is empty.
Tokens ScanUses(std::string_view file_name, Tokens list);
void SplitUnitNames(std::string_view file_name, std::string_view names);
