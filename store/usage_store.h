// The UsageStore: every (file name, unit name) pair of the run, in insertion
// order, without the StandardUnits and without duplicates.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string_view>

// What a name is: a unit of a uses clause or the file of an include.
enum class NameKind : uint8_t { unit, include };

// A (file, name) pair as the scanner finds it: a StandardUnit or a pair
// already stored is dropped. A name's kind is that of its first record.
void RecordUsage(std::string_view file_name, std::string_view unit_name,
                 NameKind kind = NameKind::unit);
// A pair under a key that decides which names are the same (the modern
// reading folds case and tells kinds apart in it): no name is dropped as
// standard, and a name is shown as its first record gave it.
void RecordKeyedUsage(std::string_view file_name, std::string_view key,
                      std::string_view shown, NameKind kind);
// The hash of a name (a unit's, or a key) that the store's index of units
// files it under: a preparation may work it out ahead, apart from the
// store, and hand it to the record with the name.
size_t UnitNameHash(std::string_view name);
// RecordUsage and RecordKeyedUsage with the name's UnitNameHash given:
// the same records, for names whose hashing was done beforehand.
void RecordHashedUsage(std::string_view file_name, std::string_view unit_name,
                       size_t unit_hash, NameKind kind);
void RecordHashedKeyedUsage(std::string_view file_name, std::string_view key,
                            size_t key_hash, std::string_view shown,
                            NameKind kind);
// Asks for the index slot of the unit with this UnitNameHash, and then,
// once the slots are at hand, for the unit's entry, ahead of the records
// of a file's names: called for every name of a file before the first of
// its records, the fetches from memory overlap instead of coming one
// after the other, as they do in a project too large for the cache.
// Neither changes anything the store holds.
void PrefetchUnitSlot(size_t unit_hash);
void PrefetchUnitEntry(size_t unit_hash);
// Whether the index of units has grown past what the caches hold, so
// that asking ahead pays for itself; below that it only costs time.
bool UnitIndexOutgrowsCaches();
// Yields each record in insertion order until `visit` returns false.
void EachUsage(
    const std::function<bool(std::string_view file, std::string_view unit)>&
        visit);

// A distinct unit with the files that use it, in insertion order. Each
// file is a pointer to the store's one copy of its name: one word for
// each use instead of the two of a view, as a report gathers a list of
// every record.
struct UnitFiles {
  std::string_view unit;   // its key
  std::string_view shown;  // as its first record gave it
  NameKind kind;
  std::span<const std::string_view*> files;
  // The files are known to be in ascending byte order already: they came
  // one after the other in that order, each with its records together.
  bool files_ascending = false;
};
// Every distinct unit in order of first use with its files, gathered in one
// pass over the records into lists in the long-lived area (the report's
// own lists: it may reorder them).
std::span<UnitFiles> GatherUnitFiles();

// The files the scan read, in scan order, those without a record too.
void NoteScannedFile(std::string_view file_name);
std::span<const std::string_view> ScannedFiles();

// Forgets every record (a new run in the same process, as in tests).
void ResetUsageStore();
