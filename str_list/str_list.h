// Small string helpers shared by the other modules. A blank here is the
// space character only.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

// Limit of the Formatter for one string argument; JoinStrings keeps at most
// this many characters of the accumulated text and of each element.
constexpr size_t kJoinPieceLimit = 9900;

// The start string followed by every element, in order. The result lives in
// the working area.
std::string_view JoinStrings(std::span<const std::string_view> elements,
                             std::string_view start);
int CharPosition(std::string_view text, char wanted, int start);
std::string_view SkipBlanks(std::string_view text);

struct SplitWord {
  std::string_view first;  // a new string in the working area
  std::string_view rest;   // shares the given text
};
std::optional<SplitWord> SplitFirstWord(std::string_view text);
