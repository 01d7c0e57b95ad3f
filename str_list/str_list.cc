// Joining a list of strings within the Formatter's limit on each piece.
#include "str_list/str_list.h"

#include <algorithm>
#include <cstring>

#include "runtime/copy_bytes.h"
#include "runtime/errors.h"
#include "runtime/memory.h"
#include "runtime/text.h"

// A plain loop: the pieces are mostly tokens of a few bytes.
size_t JoinedLength(std::string_view text) {
  size_t limit = std::min(text.size(), kStringArgumentLimit);
  size_t n = 0;
  while (n < limit && text[n] != '\0') ++n;
  return n;
}

size_t JoinInto(std::span<const std::string_view> elements,
                std::string_view start, char* out, size_t room, size_t& need) {
  size_t used = JoinedLength(start);
  need = used;
  if (used > room) return 0;
  std::memcpy(out, start.data(), used);
  for (size_t at = 0; at < elements.size(); ++at) {
    // Once the text holds kStringArgumentLimit characters, every later step
    // keeps exactly those and appends its element, so only the last element
    // can leave a trace: the ones between are skipped.
    if (used >= kStringArgumentLimit) at = elements.size() - 1;
    std::string_view element = elements[at];
    used = std::min(used, kStringArgumentLimit);
    size_t take = JoinedLength(element);
    need = std::max(need, used + take);
    if (used + take > room) return used;
    CopyBytes(out + used, element.data(), take);
    used += take;
  }
  return used;
}

void CheckJoinRoom(size_t need) {
  size_t free = WorkFree();
  if (free == 0 || need > std::min(kJoinRoom, free - 1)) {
    RaiseError(kErrorWorkMemory);
  }
}

// Each step is the Formatter's "%-%" of the accumulated text and the
// element, so both are cut to kStringArgumentLimit first. No step's text is
// longer than two such pieces, so the text grows in one buffer of that size
// (or what the free working memory holds) at the top of the working area:
// cutting the accumulated text only shortens it in place, every element is
// appended once, and the room left over is given back at the end. Only a
// text that really does not fit runs out of memory.
std::string_view JoinStrings(std::span<const std::string_view> elements,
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
