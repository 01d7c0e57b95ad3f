// Joining a list of strings, as the scanner joins the tokens of an include
// directive and of a uses clause.
#pragma once

#include <span>
#include <string_view>

// The start string followed by every element, in order, each step keeping
// at most kStringArgumentLimit characters of the text so far and of the
// element, as the Formatter's "%-%" does. The result lives in the working
// area, NUL-terminated; a lone element with an empty start is its own
// result, a view of the element (no copy, no NUL), wherever it fits.
std::string_view JoinStrings(std::span<const std::string_view> elements,
                             std::string_view start);
