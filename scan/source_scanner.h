// Walks the tokens of one file past comments, string literals, I/O switches
// and conditional regions; finds the include directives and hands every
// USES to the uses-clause extraction; records what they name.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "scan/classic_names.h"
#include "str_list/tokenizer.h"

void ScanSource(std::string_view file_name, TokenList tokens);
// The walk alone, over tokens whose kinds were worked out beforehand (see
// TokenKinds): it touches neither the store nor the working memory, so a
// worker can run it ahead of the file's turn.
void FindClassicNames(TokenList tokens, const uint8_t* kinds,
                      ClassicNames& names);
// The rest of ScanSource for names found beforehand in a file of
// `token_count` tokens: the same records and the same working memory.
void RecordFoundNames(std::string_view file_name, size_t token_count,
                      const ClassicNames& names);
