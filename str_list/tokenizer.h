// Upper-casing and tokenizing of SourceText by the CharClass and UpperMap
// tables.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <span>

#include "runtime/memory.h"

enum class CharClass : uint8_t { Digit, LowerLetter, UpperLetter, Blank, Single };

CharClass ClassOf(uint8_t byte);
uint8_t UpperOf(uint8_t byte);

// A new string of the same length, every byte through UpperMap; in the
// working area. Stops at the first NUL.
std::string_view UpperCase(std::string_view text);
// Upper-cases `length` bytes in place (the loader's text is its own and
// holds no NUL).
void UpperCaseInPlace(char* text, size_t length);

struct TokenCut {
  std::string_view token;  // a view into the text
  std::string_view rest;
};
std::optional<TokenCut> FirstToken(std::string_view text);

// Tokens are views into SourceText, which outlives the list.
// The list lives in the working area, as long as the text.
using TokenList = std::span<const std::string_view>;
TokenList Tokenize(std::string_view source_text);
