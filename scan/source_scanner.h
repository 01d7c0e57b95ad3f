// Walks the tokens of one file past comments, string literals, I/O switches
// and conditional regions; records include directives and hands every USES
// to the uses-clause extraction.
#pragma once

#include <cstdint>
#include <string_view>

#include "str_list/tokenizer.h"

void ScanSource(std::string_view file_name, TokenList tokens);
// The same scan of tokens whose kinds were worked out beforehand (see
// TokenKinds), taking the same working memory as ScanSource.
void ScanKindedSource(std::string_view file_name, TokenList tokens,
                      const uint8_t* kinds);
