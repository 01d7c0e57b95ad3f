// The UsageStore: the `uses` records in insertion order, with hash
// indexes so that the duplicate test and the per-unit file lists do not walk
// the whole store. Everything lives in the long-lived area.
//
// The scan hands over the names of one file after the other, so a pair can
// only repeat within the file being scanned, and then it is its unit's
// latest record: that is the duplicate test while files arrive one by one.
// Only when a file's name comes back after another file's (never in a scan,
// but callers may do it) is an index over all pairs built, and kept from
// then on.
#include "store/usage_store.h"

#include <cstddef>
#include <new>

#include "runtime/copy_bytes.h"
#include "runtime/keyboard.h"
#include "runtime/memory.h"
#include "store/hash_index.h"
#include "store/text_hash.h"

namespace {

using store_index::FindEntry;
using store_index::HashTable;
using store_index::IsFree;
using store_index::Lookup;
using store_index::Place;
using store_index::Reserve;
using store_index::Slot;

constexpr std::string_view kStandardUnits[] = {
    "CRT", "DOS", "GRAPH", "GRAPH3", "OVERLAY", "PRINTER", "SYSTEM", "TURBO3"};

struct UnitEntry;

// File and unit entries lie side by side in chunks of the long-lived area,
// and a short name is kept in the entry itself: the report reads every
// file's name again and again, and the lookup of a unit among thousands
// reads its entry, so few cache lines should hold them.
constexpr size_t kInlineName = 24;  // a name's bytes and its NUL
constexpr size_t kEntriesPerChunk = 64;

// A file name with a record; its records share the one copy.
struct FileEntry {
  std::string_view file;
  char name[kInlineName];  // the copy of a name shorter than this
};

// A record names its file and its unit. Each takes four words of the
// long-lived area, the room a record has always taken, so that the area
// fills, and runs out, where it did; but the records of one file whose
// rooms lie one below the other (nearly all of a file's: little else is
// taken between two) form a run, which names the file once in a header at
// the top of its first room and keeps each record's unit below it as one
// 32-bit distance. A run thus writes an eighth of its room, and the pages
// below stay untouched: a large project's million records fault in 4 MB,
// not 32. Nothing walks a unit's records apart from the others
// (GatherUnitFiles places them by their unit's count in one pass), so a
// record links to nothing: its commit touches no earlier record.
constexpr size_t kRecordRoom = 4 * sizeof(void*);

// A unit's entry as its distance from the store's anchor (the first run's
// header), in steps of the entries' alignment: the whole memory block is
// within reach of 32 bits.
using UnitDistance = int32_t;

// The header of a run, in the top of its first room; the k-th record's
// unit lies sizeof(UnitDistance) * (k + 1) below it, within the rooms
// taken up to it.
struct RecordRun {
  RecordRun* next;  // insertion order
  FileEntry* file;
  size_t count;
};
static_assert(sizeof(RecordRun) + sizeof(UnitDistance) <= kRecordRoom);

// A unit's entry. It keeps its latest record's file, so that the
// duplicate test reads no record. What that test and a new record read
// and write (the key, its bytes, the latest file, the count) comes first,
// within the entry's first 64 bytes.
struct UnitEntry {
  std::string_view unit;   // the one copy of the name (the key)
  char name[kInlineName];  // the copy of a name shorter than this
  FileEntry* last_file;    // that of its latest record
  size_t files;
  // The unit recorded right after this one in the same file, the last
  // time it was (0: none yet), and the low half of its name's hash: files
  // of a project name their units in much the same order, so this is the
  // first guess for the next record's unit, and it lies in the line that
  // the latest record has just touched, so that a wrong guess costs no
  // read of another entry.
  UnitDistance followed_by;
  uint32_t followed_hash;
  std::string_view shown;  // as the first record gave it: the key itself,
                           // or a copy of its own
  NameKind kind;           // that of the first record
  size_t order;            // among the units, by first use
  // While the report's lists are gathered: where this unit's next file
  // goes in its list.
  const std::string_view** gather_at;
  UnitEntry* next;  // order of first use
};
static_assert(offsetof(UnitEntry, followed_hash) + sizeof(uint32_t) <= 64);

// The chunk that new entries are taken from.
template <typename Entry>
struct Chunk {
  Entry* entries = nullptr;
  size_t left = 0;
};

// The index over all pairs keeps a pair's two entries in its slot, by
// distance (a record has no place of its own to point to), in the room of
// a slot of the other indexes.
constexpr int32_t kNoPair = INT32_MIN;
struct PairSlot {
  size_t hash;
  int32_t file = kNoPair;
  UnitDistance owner = 0;
};
static_assert(sizeof(PairSlot) == sizeof(Slot<FileEntry>));

bool IsFree(const PairSlot& slot) { return slot.file == kNoPair; }

struct Store {
  RecordRun* first_run = nullptr;
  RecordRun* last_run = nullptr;
  char* run_floor = nullptr;  // the lowest room of the last run
  char* anchor = nullptr;     // what the records' distances start from
  FileEntry* last_file = nullptr;   // the latest record's
  UnitEntry* last_owner = nullptr;
  size_t size = 0;
  UnitEntry* first_unit = nullptr;
  UnitEntry* last_unit = nullptr;
  size_t unit_count = 0;
  HashTable<PairSlot> pairs;  // only once pairs_indexed
  bool pairs_indexed = false;
  HashTable<Slot<UnitEntry>> units;
  HashTable<Slot<FileEntry>> files;  // every file name that has a record
  size_t file_count = 0;
  // Each file's records came together and the files in ascending byte
  // order (as the directory search hands them out): every unit's files
  // are then in that order too.
  bool files_ascending = true;
  FileEntry* last_new_file = nullptr;
  Chunk<FileEntry> file_chunk;
  Chunk<UnitEntry> unit_chunk;
  // The files the scan read, in scan order, when it notes them.
  std::string_view* scanned = nullptr;
  size_t scanned_count = 0;
  size_t scanned_room = 0;
};

Store store;

constexpr uint64_t kHashSeed = 0xCBF29CE484222325ull;

size_t HashName(std::string_view name) { return HashText(name, kHashSeed); }

size_t HashPair(std::string_view file, std::string_view unit) {
  return HashText(unit, HashText(file, kHashSeed));
}

// The distance of an entry from the anchor, and the entry at a distance.
constexpr size_t kStep = alignof(FileEntry);
static_assert(alignof(UnitEntry) == kStep);

int32_t DistanceOf(const void* entry) {
  return static_cast<int32_t>(
      (static_cast<const char*>(entry) - store.anchor) /
      static_cast<ptrdiff_t>(kStep));
}

template <typename Entry>
Entry* EntryAt(int32_t distance) {
  return reinterpret_cast<Entry*>(store.anchor +
                                  static_cast<ptrdiff_t>(distance) *
                                      static_cast<ptrdiff_t>(kStep));
}

// The unit of the k-th record of a run.
UnitDistance* RunRecord(RecordRun* run, size_t k) {
  return reinterpret_cast<UnitDistance*>(reinterpret_cast<char*>(run) -
                                         sizeof(UnitDistance) * (k + 1));
}

// Calls `visit` with the file and the unit's entry of every record, in
// insertion order.
template <typename Visit>
void EachRecord(Visit visit) {
  for (RecordRun* run = store.first_run; run != nullptr; run = run->next) {
    for (size_t k = 0; k < run->count; ++k) {
      visit(run->file, EntryAt<UnitEntry>(*RunRecord(run, k)));
    }
  }
}

bool HasPair(std::string_view file, std::string_view unit, size_t hash) {
  return Lookup(store.pairs, hash, [&](const PairSlot& pair) {
           return SameText(EntryAt<FileEntry>(pair.file)->file, file) &&
                  SameText(EntryAt<UnitEntry>(pair.owner)->unit, unit);
         }) != nullptr;
}

FileEntry* FindFile(std::string_view file, size_t hash) {
  return FindEntry(store.files, hash, [&](const FileEntry& entry) {
    return SameText(entry.file, file);
  });
}

// Switches to the index over all pairs. It is filled completely before it
// is used, so running out of room (kErrorLastingMemory) leaves the store as
// it was.
void IndexPairs() {
  if (store.pairs_indexed) return;
  Reserve(store.pairs, store.size + 1);
  EachRecord([](FileEntry* file, UnitEntry* owner) {
    Place(store.pairs, PairSlot{HashPair(file->file, owner->unit),
                                DistanceOf(file), DistanceOf(owner)});
  });
  store.pairs_indexed = true;
}

UnitEntry* FindUnit(std::string_view unit, size_t hash) {
  return FindEntry(store.units, hash, [&](const UnitEntry& entry) {
    return SameText(entry.unit, unit);
  });
}

// Builds `value` in the chunk's next free place (a new chunk when it is
// used up). The place counts as taken only at Take, once the entry is
// linked in: until then a failure leaves the chunk as it was.
template <typename Entry>
Entry* ChunkNew(Chunk<Entry>& chunk, const Entry& value) {
  if (chunk.left == 0) {
    chunk.entries = static_cast<Entry*>(LastingAllocate(
        kEntriesPerChunk * sizeof(Entry), alignof(Entry)));
    chunk.left = kEntriesPerChunk;
  }
  return new (chunk.entries + kEntriesPerChunk - chunk.left) Entry(value);
}

template <typename Entry>
void Take(Chunk<Entry>& chunk) {
  --chunk.left;
}

// The entry's copy of a name: in its own bytes when short enough.
std::string_view KeepName(char (&inline_name)[kInlineName],
                          std::string_view name) {
  if (name.size() >= kInlineName) return LastingCopy(name);
  CopyBytes(inline_name, name.data(), name.size());
  inline_name[name.size()] = '\0';
  return {inline_name, name.size()};
}

bool IsStandardUnit(std::string_view unit_name) {
  for (std::string_view standard : kStandardUnits) {
    if (unit_name == standard) return true;
  }
  return false;
}

// The pair of the latest record again (a directive or a clause repeated in
// a file): a duplicate, settled before any hashing.
bool RepeatsLatest(std::string_view file_name, std::string_view unit_name) {
  return store.last_owner != nullptr &&
         SameText(store.last_owner->unit, unit_name) &&
         SameText(store.last_file->file, file_name);
}

// Stores the pair unless it is stored already (the caller has settled
// that it is not the latest record's). `standard` tells whether
// the name may be a StandardUnit, which is then dropped; `unit_hash` is
// HashName(unit_name).
void Record(std::string_view file_name, std::string_view unit_name,
            size_t unit_hash, std::string_view shown, NameKind kind,
            bool standard) {
  FileEntry* file =
      store.last_file != nullptr && SameText(store.last_file->file, file_name)
          ? store.last_file
          : nullptr;
  bool same_file = file != nullptr;
  // The unit that followed the latest record's unit last time is tried
  // before the index: when it is the one, no slot is read.
  UnitEntry* guess = nullptr;
  if (same_file && store.last_owner->followed_by != 0 &&
      store.last_owner->followed_hash == static_cast<uint32_t>(unit_hash)) {
    guess = EntryAt<UnitEntry>(store.last_owner->followed_by);
  }
  UnitEntry* entry = guess != nullptr && SameText(guess->unit, unit_name)
                         ? guess
                         : FindUnit(unit_name, unit_hash);
  // A unit that has an entry is not a standard unit: those never get one.
  if (entry == nullptr && standard && IsStandardUnit(unit_name)) return;
  size_t file_hash = 0;
  if (!same_file) {
    file_hash = HashName(file_name);
    file = FindFile(file_name, file_hash);
    if (file != nullptr) IndexPairs();  // the file comes back after another
  }
  // A file that comes back, or a new one that sorts before the last new
  // one, ends the ascending order (string_view compares bytes unsigned).
  bool ascending = store.files_ascending;
  if (ascending && !same_file) {
    ascending = file == nullptr && (store.last_new_file == nullptr ||
                                    store.last_new_file->file < file_name);
  }
  size_t pair_hash = 0;
  if (store.pairs_indexed) {
    pair_hash = HashPair(file_name, unit_name);
    if (HasPair(file_name, unit_name, pair_hash)) return;
  } else if (same_file && entry != nullptr && entry->last_file == file) {
    return;  // the file being scanned already named this unit
  }

  // Everything that can fail comes before anything is linked in: the two
  // copies, the record, a new file's and a new unit's entry and room in the
  // indexes. A file's name is copied once, shared through its entry by its
  // records, and a unit's name once, shared through its entry.
  FileEntry* new_file_entry = nullptr;
  if (file == nullptr) {
    new_file_entry = ChunkNew(store.file_chunk, FileEntry{});
    new_file_entry->file = KeepName(new_file_entry->name, file_name);
    file = new_file_entry;
  }
  UnitEntry* new_entry = nullptr;
  if (entry == nullptr) {
    new_entry = ChunkNew(store.unit_chunk,
                         UnitEntry{{}, {}, nullptr, 0, 0, 0, {}, kind,
                                   store.unit_count, nullptr, nullptr});
    new_entry->unit = KeepName(new_entry->name, unit_name);
    new_entry->shown =
        shown == unit_name ? new_entry->unit : LastingCopy(shown);
    Reserve(store.units, store.unit_count + 1);
  }
  char* room = static_cast<char*>(LastingAllocate(kRecordRoom, alignof(void*)));
  if (new_file_entry != nullptr) Reserve(store.files, store.file_count + 1);
  if (store.pairs_indexed) Reserve(store.pairs, store.size + 1);
  PollKeyboard();

  if (store.last_run == nullptr || store.last_run->file != file ||
      room + kRecordRoom != store.run_floor) {
    auto* run = new (room + kRecordRoom - sizeof(RecordRun))
        RecordRun{nullptr, file, 0};
    if (store.anchor == nullptr) store.anchor = reinterpret_cast<char*>(run);
    (store.last_run != nullptr ? store.last_run->next : store.first_run) = run;
    store.last_run = run;
  }
  store.run_floor = room;
  if (new_file_entry != nullptr) {
    Take(store.file_chunk);
    Place(store.files, Slot<FileEntry>{file_hash, new_file_entry});
    ++store.file_count;
    store.last_new_file = new_file_entry;
  }
  store.files_ascending = ascending;
  if (new_entry != nullptr) {
    Take(store.unit_chunk);
    Place(store.units, Slot<UnitEntry>{unit_hash, new_entry});
    (store.last_unit != nullptr ? store.last_unit->next : store.first_unit) =
        new_entry;
    store.last_unit = new_entry;
    ++store.unit_count;
    entry = new_entry;
  }
  UnitDistance owner = DistanceOf(entry);
  new (RunRecord(store.last_run, store.last_run->count)) UnitDistance(owner);
  ++store.last_run->count;
  if (store.pairs_indexed) {
    Place(store.pairs, PairSlot{pair_hash, DistanceOf(file), owner});
  }
  entry->last_file = file;
  ++entry->files;
  if (same_file) {
    store.last_owner->followed_by = owner;
    store.last_owner->followed_hash = static_cast<uint32_t>(unit_hash);
  }
  store.last_file = file;
  store.last_owner = entry;
  ++store.size;
}

}  // namespace

void RecordUsage(std::string_view file_name, std::string_view unit_name,
                 NameKind kind) {
  if (RepeatsLatest(file_name, unit_name)) return;
  Record(file_name, unit_name, HashName(unit_name), unit_name, kind, true);
}

void RecordKeyedUsage(std::string_view file_name, std::string_view key,
                      std::string_view shown, NameKind kind) {
  if (RepeatsLatest(file_name, key)) return;
  Record(file_name, key, HashName(key), shown, kind, false);
}

size_t UnitNameHash(std::string_view name) { return HashName(name); }

void RecordHashedUsage(std::string_view file_name, std::string_view unit_name,
                       size_t unit_hash, NameKind kind) {
  if (RepeatsLatest(file_name, unit_name)) return;
  Record(file_name, unit_name, unit_hash, unit_name, kind, true);
}

void RecordHashedKeyedUsage(std::string_view file_name, std::string_view key,
                            size_t key_hash, std::string_view shown,
                            NameKind kind) {
  if (RepeatsLatest(file_name, key)) return;
  Record(file_name, key, key_hash, shown, kind, false);
}

bool UnitIndexOutgrowsCaches() {
  return store.units.capacity * sizeof(Slot<UnitEntry>) >= (size_t{1} << 21);
}

void PrefetchUnitSlot(size_t unit_hash) {
  if (store.units.capacity == 0) return;
  __builtin_prefetch(
      &store.units.slots[unit_hash & (store.units.capacity - 1)]);
}

void PrefetchUnitEntry(size_t unit_hash) {
  if (store.units.capacity == 0) return;
  const size_t mask = store.units.capacity - 1;
  const Slot<UnitEntry>& s = store.units.slots[unit_hash & mask];
  if (s.entry != nullptr && s.hash == unit_hash) {
    __builtin_prefetch(s.entry);
    __builtin_prefetch(reinterpret_cast<const char*>(s.entry) + 63);
  }
}

void EachUsage(
    const std::function<bool(std::string_view file, std::string_view unit)>&
        visit) {
  for (RecordRun* run = store.first_run; run != nullptr; run = run->next) {
    for (size_t k = 0; k < run->count; ++k) {
      if (!visit(run->file->file, EntryAt<UnitEntry>(*RunRecord(run, k))->unit)) {
        return;
      }
    }
  }
}

std::span<UnitFiles> GatherUnitFiles() {
  auto* units = static_cast<UnitFiles*>(LastingAllocate(
      store.unit_count * sizeof(UnitFiles), alignof(UnitFiles)));
  // The lists take the room of a name for each record, as they always
  // have, so that the long-lived area runs out where it did; a use is
  // written as a word, so only half of that room is touched.
  auto* files = static_cast<const std::string_view**>(LastingAllocate(
      store.size * sizeof(std::string_view), alignof(std::string_view)));
  size_t offset = 0;
  for (UnitEntry* entry = store.first_unit; entry != nullptr;
       entry = entry->next) {
    units[entry->order] =
        UnitFiles{entry->unit, entry->shown, entry->kind,
                  {files + offset, entry->files}, store.files_ascending};
    entry->gather_at = files + offset;
    offset += entry->files;
  }
  // Each record's file goes where its unit's list has got to: one read of
  // the unit's entry and one write for each record.
  EachRecord([](FileEntry* file, UnitEntry* owner) {
    *owner->gather_at++ = &file->file;
  });
  return {units, store.unit_count};
}

void NoteScannedFile(std::string_view file_name) {
  if (store.scanned_count == store.scanned_room) {
    // The list doubles; the old one stays behind in the long-lived area,
    // which is never given back.
    size_t room = store.scanned_room == 0 ? 256 : 2 * store.scanned_room;
    auto* grown = static_cast<std::string_view*>(LastingAllocate(
        room * sizeof(std::string_view), alignof(std::string_view)));
    for (size_t i = 0; i < store.scanned_count; ++i) grown[i] = store.scanned[i];
    store.scanned = grown;
    store.scanned_room = room;
  }
  store.scanned[store.scanned_count] = LastingCopy(file_name);
  ++store.scanned_count;
}

std::span<const std::string_view> ScannedFiles() {
  return {store.scanned, store.scanned_count};
}

void ResetUsageStore() { store = Store{}; }
