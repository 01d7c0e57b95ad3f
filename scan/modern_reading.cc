// Preparing and committing a file of the modern reading.
#include "scan/modern_reading.h"

#include <algorithm>
#include <string>
#include <vector>

#include "graph/name_pattern.h"
#include "runtime/errors.h"
#include "runtime/memory.h"
#include "scan/modern_scanner.h"
#include "store/usage_store.h"

namespace {

const ModernConfiguration* run_configuration = nullptr;

// The text's room: all of the free working memory, of which a text that
// fills all but one byte does not fit.
size_t TextRoom() {
  size_t room = WorkFree();
  if (room < 2) RaiseError(kErrorWorkMemory);
  return room;
}

bool Excluded(const ModernRecording* recording, std::string_view name) {
  if (recording == nullptr) return false;
  return std::any_of(
      recording->excludes.begin(), recording->excludes.end(),
      [&](const std::string& pattern) { return NameMatches(pattern, name); });
}

SourceRecord FactsOf(const ScanEntry& entry, const ModernSource& source,
                     const ModernRecording* recording) {
  SourceRecord record;
  record.name = entry.name;
  record.path = entry.path;
  record.kind = source.header.kind;
  record.unit = source.header.name;
  record.uses.reserve(source.names.size());
  for (const ModernName& found : source.names) {
    if (Excluded(recording, found.name)) continue;
    SourceUse use;
    use.kind = found.kind;
    use.section = found.section;
    use.own_section = found.own_section;
    use.line = found.line;
    use.name = found.name;
    use.in_path = found.in_path;
    use.conditional = found.conditional;
    use.followed = found.followed;
    use.holder = found.holder;
    record.uses.push_back(std::move(use));
  }
  return record;
}

// Each name's key and its hash, for the records of the commit: the work
// of a record that the store's state does not decide, done where the
// names are found (on a worker, ahead of the file's turn).
void KeyNames(const std::vector<ModernName>& names, std::string& keys,
              std::vector<SourceFile::NameKey>& name_keys) {
  keys.clear();
  name_keys.clear();
  name_keys.reserve(names.size());
  std::string key;
  for (const ModernName& found : names) {
    ModernKey(found.kind, found.name, key);
    keys += key;
    name_keys.push_back({keys.size(), UnitNameHash(key)});
  }
}

void KeyNames(SourceFile& file) {
  KeyNames(file.modern.names, file.keys, file.name_keys);
}

// The records of `names` under the keys KeyNames gave them.
void RecordNames(const ScanEntry& entry, const std::vector<ModernName>& names,
                 std::string_view keys,
                 const std::vector<SourceFile::NameKey>& name_keys,
                 const ModernRecording* recording) {
  size_t start = 0;
  for (size_t at = 0; at < names.size(); ++at) {
    const SourceFile::NameKey& marks = name_keys[at];
    std::string_view key = keys.substr(start, marks.end - start);
    start = marks.end;
    if (Excluded(recording, names[at].name)) continue;
    RecordHashedKeyedUsage(entry.name, key, marks.hash, names[at].name,
                           names[at].kind);
  }
}

}  // namespace

void PrepareModern(SourceFile& file) {
  std::string_view text(file.text.data(), file.text.size());
  if (run_configuration == nullptr || run_configuration->includes == nullptr) {
    ReadModernSource(text, file.modern, run_configuration);
    KeyNames(file);
    return;
  }
  // Ahead of the turn, with the includes found from this thread.
  ModernConfiguration ahead = *run_configuration;
  ahead.includes = run_configuration->includes_ahead;
  if (ahead.includes == nullptr) {
    file.modern.complete = false;
    file.name_keys.clear();  // keyed in the turn, once read
    return;
  }
  ReadModernSource(text, file.modern, &ahead, file.path);
  if (run_configuration->take_miss && run_configuration->take_miss()) {
    file.modern.complete = false;
    file.name_keys.clear();
    return;
  }
  KeyNames(file);
}

void PrepareModernInTurn(const ScanEntry& entry, SourceFile& file) {
  if (run_configuration == nullptr || run_configuration->includes == nullptr) {
    return;
  }
  if (file.modern.complete) return;
  std::string_view text(file.text.data(), file.text.size());
  ReadModernSource(text, file.modern, run_configuration, entry.path);
  KeyNames(file);
}

void SetModernConfiguration(const ModernConfiguration* configuration) {
  run_configuration = configuration;
}

size_t StartModernRead() { return TextRoom() - 1; }

void CommitModern(const ScanEntry& entry, const SourceFile& file,
                  const ModernRecording* recording) {
  // The text and its NUL, taken from the room; only the pages that a text
  // read there fills would ever be touched, and this one lies elsewhere.
  size_t mark = WorkMark();
  size_t room = TextRoom();
  WorkAllocate(room, 1);
  size_t length = file.text.size();
  if (length >= room - 1) RaiseError(kErrorWorkMemory);
  WorkRelease(mark + length + 1);
  // Each name's key and hash came with the names (KeyNames), so a record
  // is the store's own work alone; names read some other way are keyed
  // here.
  const std::vector<ModernName>& names = file.modern.names;
  if (file.name_keys.size() != names.size()) {
    std::string keys;
    std::vector<SourceFile::NameKey> name_keys;
    KeyNames(names, keys, name_keys);
    RecordNames(entry, names, keys, name_keys, recording);
  } else {
    RecordNames(entry, names, file.keys, file.name_keys, recording);
  }

  if (recording != nullptr && recording->facts != nullptr) {
    recording->facts->push_back(FactsOf(entry, file.modern, recording));
  }
  if (recording != nullptr && recording->explained != nullptr) {
    for (const std::string& line : file.modern.explained) {
      recording->explained->push_back(
          line.starts_with(" ") ? line : entry.name + ":" + line);
    }
  }
}
