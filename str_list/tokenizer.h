// Upper-casing and tokenizing of SourceText by the CharClass and UpperMap
// tables.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

enum class CharClass : uint8_t { Digit, LowerLetter, UpperLetter, Blank, Single };

CharClass ClassOf(uint8_t byte);

// Upper-cases `length` bytes in place, every byte through UpperMap (the
// loader's text is its own and holds no NUL).
void UpperCaseInPlace(char* text, size_t length);

// Tokens are views into SourceText, which outlives the list.
// The list lives in the working area, as long as the text.
using TokenList = std::span<const std::string_view>;
TokenList Tokenize(std::string_view source_text);
// How many tokens Tokenize takes room for, for a text of `text_length`
// bytes and the working memory that is free now.
size_t TokenRoom(size_t text_length);
