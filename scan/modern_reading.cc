// Preparing and committing a file of the modern reading.
#include "scan/modern_reading.h"

#include <string>

#include "runtime/errors.h"
#include "runtime/memory.h"
#include "scan/modern_scanner.h"
#include "store/usage_store.h"

namespace {

// The text's room: all of the free working memory, of which a text that
// fills all but one byte does not fit.
size_t TextRoom() {
  size_t room = WorkFree();
  if (room < 2) RaiseError(kErrorWorkMemory);
  return room;
}

}  // namespace

void PrepareModern(SourceFile& file) {
  file.names.clear();
  std::string_view text(file.text.data(), file.text.size());
  ReadModernSource(text, [&](NameKind kind, std::string_view name) {
    file.names.emplace_back(kind, name);
  });
}

size_t StartModernRead() { return TextRoom() - 1; }

void CommitModern(std::string_view name, const SourceFile& file) {
  // The text and its NUL, taken from the room; only the pages that a text
  // read there fills would ever be touched, and this one lies elsewhere.
  size_t mark = WorkMark();
  size_t room = TextRoom();
  WorkAllocate(room, 1);
  size_t length = file.text.size();
  if (length >= room - 1) RaiseError(kErrorWorkMemory);
  WorkRelease(mark + length + 1);
  std::string key;
  for (const auto& [kind, shown] : file.names) {
    ModernKey(kind, shown, key);
    RecordKeyedUsage(name, key, shown, kind);
  }
}
