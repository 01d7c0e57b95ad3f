// Walks the tokens of one file past comments, string literals, I/O switches
// and conditional regions; records include directives and hands every USES
// to the uses-clause extraction.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string_view>

using Tokens = std::span<const std::string_view>;

void ScanSource(std::string_view file_name, Tokens tokens);
// The tokens after the first token equal to `target`, or nothing.
std::optional<Tokens> SkipPast(Tokens list, std::string_view target);
struct SplitTokens {
  Tokens front;
  Tokens rest;  // starts with the stop token, or empty
};
SplitTokens SplitBefore(Tokens list, std::string_view stop);
Tokens RecordInclude(std::string_view file_name, Tokens list);
