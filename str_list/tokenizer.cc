// The class lookup, upper-casing in place, and a token list's room.
#include "str_list/tokenizer.h"

#include <algorithm>

#include "runtime/memory.h"
#include "str_list/token_cutter.h"

using token_cutter::kCharClass;
using token_cutter::kUpperMap;

CharClass ClassOf(uint8_t byte) { return kCharClass[byte]; }

void UpperCaseInPlace(char* text, size_t length) {
  // Runs of plain ASCII (most of any source text) are mapped with
  // arithmetic that the compiler turns into vector code; a run holding a
  // byte from 80h up goes through the table.
  constexpr size_t kRun = 32;
  size_t i = 0;
  for (; i + kRun <= length; i += kRun) {
    uint8_t high = 0;
    for (size_t j = 0; j < kRun; ++j) high |= static_cast<uint8_t>(text[i + j]);
    if (high & 0x80) {
      for (size_t j = 0; j < kRun; ++j) {
        text[i + j] = static_cast<char>(kUpperMap[static_cast<uint8_t>(text[i + j])]);
      }
    } else {
      for (size_t j = 0; j < kRun; ++j) {
        auto c = static_cast<uint8_t>(text[i + j]);
        text[i + j] = static_cast<char>(
            c - (static_cast<uint8_t>(c - 'a') < 26 ? 0x20 : 0));
      }
    }
  }
  for (; i < length; ++i) {
    text[i] = static_cast<char>(kUpperMap[static_cast<uint8_t>(text[i])]);
  }
}

size_t TokenRoom(size_t text_length) {
  size_t free = WorkFree();
  size_t usable = free > alignof(std::string_view)
                      ? free - alignof(std::string_view)
                      : 0;
  return std::min(text_length + 1, usable / sizeof(std::string_view));
}
