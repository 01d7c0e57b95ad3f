// Walks the tokens of one file past comments, string literals, I/O switches
// and conditional regions; records include directives and hands every USES
// to the uses-clause extraction.
#pragma once

#include <string_view>

#include "str_list/tokenizer.h"

void ScanSource(std::string_view file_name, TokenList tokens);
