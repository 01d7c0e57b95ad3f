// The token list and the join as the program once made them, in the
// working area itself: Tokenize builds a file's list there, JoinStrings a
// join's text. The program now makes both outside the working area and
// takes their room there apart (TokenRoom in the commit of a file,
// JoinInto and CheckJoinRoom); the tests hold that against these models,
// which take the memory for real, so that every kErrorWorkMemory comes
// where it came.
#pragma once

#include <algorithm>
#include <cstddef>
#include <span>
#include <string_view>

#include "runtime/errors.h"
#include "runtime/memory.h"
#include "runtime/text.h"
#include "str_list/str_list.h"
#include "str_list/token_cutter.h"
#include "str_list/tokenizer.h"

namespace model {

// One pass, front to back. A text holds at most one token per byte, so room
// for that many (or for as many as the free working memory holds) is taken
// at once from the top of the working area; the part the tokens do not fill
// is given back at the end, so the list takes exactly its own size, and
// only a list that really does not fit runs out of memory. The list lives
// in the working area, as long as the text.
inline TokenList Tokenize(std::string_view source_text) {
  std::string_view text = UpToNul(source_text);
  size_t room = TokenRoom(text.size());
  auto* list = static_cast<std::string_view*>(WorkAllocate(
      room * sizeof(std::string_view), alignof(std::string_view)));
  size_t count = 0;
  token_cutter::CutTokens(text, [&](std::string_view token) {
    if (count == room) RaiseError(kErrorWorkMemory);
    list[count++] = token;
  });
  WorkRelease(WorkMark() - (room - count) * sizeof(std::string_view));
  return TokenList(list, count);
}

// Each step is the Formatter's "%-%" of the accumulated text and the
// element, so both are cut to kStringArgumentLimit first. No step's text is
// longer than two such pieces, so the text grows in one buffer of that size
// (or what the free working memory holds) at the top of the working area:
// cutting the accumulated text only shortens it in place, every element is
// appended once, and the room left over is given back at the end. Only a
// text that really does not fit runs out of memory. The result lives in
// the working area, NUL-terminated; a lone element with an empty start is
// its own result, a view of the element (no copy, no NUL), wherever it
// fits.
inline std::string_view JoinStrings(std::span<const std::string_view> elements,
                                    std::string_view start) {
  if (elements.empty()) return WorkCopy(start);
  static_assert(kJoinRoom <= kLongestString, "a joined text is a string");
  size_t free = WorkFree();
  if (free == 0) RaiseError(kErrorWorkMemory);
  size_t room = std::min(kJoinRoom, free - 1);
  if (elements.size() == 1 && start.empty()) {
    // One element is its own join (cut like any step's): a view of it,
    // where the join would fit, without a copy.
    size_t take = JoinedLength(elements[0]);
    if (take <= room) return elements[0].substr(0, take);
  }
  char* buffer = static_cast<char*>(WorkAllocate(room + 1, 1));
  size_t need = 0;
  size_t used = JoinInto(elements, start, buffer, room, need);
  if (need > room) RaiseError(kErrorWorkMemory);
  buffer[used] = '\0';
  WorkRelease(WorkMark() - (room - used));
  return {buffer, used};
}

}  // namespace model
