// Names and paths as Unicode text for reports that other programs read:
// bytes that form UTF-8 are taken as UTF-8, and every other byte as the
// character that code page 437 shows for it, so that any name comes out as
// valid UTF-8, the same in every run.
#pragma once

#include <cstdint>
#include <string_view>

// One character of a text: its code point and, when the text holds it as
// valid UTF-8, those bytes; empty when it is a byte taken through code page
// 437.
struct TextCharacter {
  uint32_t code_point;
  std::string_view utf8;
};

// The character at the start of `text` (not empty) and how many bytes of it
// it takes.
TextCharacter FirstCharacter(std::string_view text, size_t& length);
