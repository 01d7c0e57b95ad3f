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
