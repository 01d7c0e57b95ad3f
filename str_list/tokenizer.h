// The CharClass and UpperMap tables behind upper-casing and tokenizing
// SourceText, upper-casing itself, and the room a token list takes (the
// cutting is token_cutter.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "str_list/char_class.h"

CharClass ClassOf(uint8_t byte);

// Upper-cases `length` bytes in place, every byte through UpperMap.
void UpperCaseInPlace(char* text, size_t length);

// The tokens of a text in text order, as views into the text.
using TokenList = std::span<const std::string_view>;
// How many tokens a token list of a text of `text_length` bytes takes room
// for in the working memory that is free now: a text holds at most one
// token per byte, and one more, or as many as the free memory holds.
size_t TokenRoom(size_t text_length);
