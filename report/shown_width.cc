// Columns by utf8proc's character widths.
#include "report/shown_width.h"

#include <utf8proc.h>

#include <algorithm>
#include <cstdint>

#include "report/utf8_text.h"

// Counts bytes for glyphs and for plain ASCII; other text is taken apart by FirstCharacter, one
// character at a time, and the widths are added up.
size_t ShownWidth(std::string_view text, Shown shown) {
  if (shown == Shown::as_glyphs) return text.size();
  // Plain ASCII, most names, is one column a byte.
  if (std::all_of(text.begin(), text.end(), [](char c) {
        return static_cast<uint8_t>(c) < 0x80;
      })) {
    return text.size();
  }
  size_t columns = 0;
  while (!text.empty()) {
    size_t length = 0;
    TextCharacter c = FirstCharacter(text, length);
    text.remove_prefix(length);
    uint32_t code = c.code_point;
    // DEL and U+0080 to U+009F count as controls too, so "\xC2\x85" adds one column for its two
    // bytes.
    bool control = code < 0x20 || (code >= 0x7F && code < 0xA0);
    if (c.utf8.empty() || control) {
      ++columns;
    } else {
      columns += static_cast<size_t>(
          std::max(0, utf8proc_charwidth(static_cast<utf8proc_int32_t>(code))));
    }
  }
  return columns;
}
