// The class and upper-case lookups, upper-casing in place, and the token
// lists: in the working area, or in a list of the caller's.
#include "str_list/tokenizer.h"

#include <algorithm>

#include "runtime/errors.h"
#include "runtime/memory.h"
#include "runtime/text.h"
#include "str_list/token_cutter.h"

using token_cutter::CutTokens;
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

// One pass, front to back. A text holds at most one token per byte, so room
// for that many (or for as many as the free working memory holds) is taken
// at once from the top of the working area; the part the tokens do not fill
// is given back at the end, so the list takes exactly its own size, and
// only a list that really does not fit runs out of memory.
TokenList Tokenize(std::string_view source_text) {
  std::string_view text = UpToNul(source_text);
  size_t room = TokenRoom(text.size());
  auto* list = static_cast<std::string_view*>(WorkAllocate(
      room * sizeof(std::string_view), alignof(std::string_view)));
  size_t count = 0;
  CutTokens(text, [&](std::string_view token) {
    if (count == room) RaiseError(kErrorWorkMemory);
    list[count++] = token;
  });
  WorkRelease(WorkMark() - (room - count) * sizeof(std::string_view));
  return TokenList(list, count);
}
