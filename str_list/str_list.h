// Joining a list of strings, as the scanner joins the tokens of an include
// directive and of a uses clause: the start string followed by every
// element, in order, each step keeping at most kStringArgumentLimit
// characters of the text so far and of the element, as the Formatter's
// "%-%" does. The join's text is made outside the working area; its room
// there is checked apart, where the join would take it.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>

#include "runtime/text.h"

// The most room a join can need: two pieces of kStringArgumentLimit.
constexpr size_t kJoinRoom = 2 * kStringArgumentLimit;

// The part of a string that one step takes from it: up to its first NUL,
// at most kStringArgumentLimit bytes.
size_t JoinedLength(std::string_view text);

// The join's steps into `out`, which has room for `room` bytes: gives the
// joined length, and in `need` the most room a step asked for. A step that
// asks for more than `room` ends the join there, incomplete.
size_t JoinInto(std::span<const std::string_view> elements,
                std::string_view start, char* out, size_t room, size_t& need);

// Raises kErrorWorkMemory for a join whose steps need `need` bytes of room
// where the working memory that is free now could not hold them (the room
// the join takes is at most kJoinRoom, and leaves a byte for its NUL).
void CheckJoinRoom(size_t need);
