// The CharClass and UpperMap tables behind upper-casing and tokenizing
// SourceText, upper-casing itself, and the room a token list takes (the
// cutting is token_cutter.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "str_list/char_class.h"
#include "str_list/token_cutter_masks.h"

CharClass ClassOf(uint8_t byte);

// Upper-cases `length` bytes in place, every byte through UpperMap.
void UpperCaseInPlace(char* text, size_t length);
// Where a text of `size` bytes ends: at its first Ctrl-Z (or its size),
// and for every step after the read at the first NUL before that.
struct TextEnds {
  size_t length = 0;
  size_t end = 0;
};
// Finds the ends of the text and upper-cases it in place up to its length.
// A `width` of 32 or 64 (only where token_cutter::CutAvailable says so)
// does both in one pass of that many bytes a load.
TextEnds UpperCaseText(char* text, size_t size, token_cutter::CutWidth width);

// The tokens of a text in text order, as views into the text.
using TokenList = std::span<const std::string_view>;
// How many tokens a token list of a text of `text_length` bytes takes room
// for in the working memory that is free now: a text holds at most one
// token per byte, and one more, or as many as the free memory holds.
size_t TokenRoom(size_t text_length);
