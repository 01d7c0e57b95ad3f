// Walks the tokens of one file past comments, string literals, I/O switches
// and conditional regions; finds the include directives and hands every
// USES to the uses-clause extraction; gathers what they name.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "scan/classic_names.h"
#include "str_list/tokenizer.h"

// The walk over tokens with their kinds (QuickKindOf of each): it touches
// neither the store nor the working memory, so a worker can run it ahead
// of the file's turn.
void FindClassicNames(TokenList tokens, const uint8_t* kinds,
                      ClassicNames& names);
// The same walk over the `count` tokens of `text` that start at `starts`
// (in text order), each token's text found again only where a join wants
// it.
void FindClassicNames(std::string_view text, const uint32_t* starts,
                      size_t count, const uint8_t* kinds,
                      ClassicNames& names);
