// Small string helpers shared by the other modules. A blank here is the
// space character only.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

// The start string followed by every element, in order, each step keeping
// at most kStringArgumentLimit characters of the text so far and of the
// element, as the Formatter's "%-%" does. The result lives in the working
// area.
std::string_view JoinStrings(std::span<const std::string_view> elements,
                             std::string_view start);
int CharPosition(std::string_view text, char wanted, int start);
std::string_view SkipBlanks(std::string_view text);

struct SplitWord {
  std::string_view first;  // a new string in the working area
  std::string_view rest;   // shares the given text
};
std::optional<SplitWord> SplitFirstWord(std::string_view text);
