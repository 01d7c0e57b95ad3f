// The store's indexes: open addressing with linear probing over slots in
// the long-lived area, each slot keeping its entry's hash beside it.
#pragma once

#include <cstddef>

#include "runtime/memory.h"

namespace store_index {

// Open addressing with linear probing; the slot count is a power of two and
// at least twice the number of entries. Each slot keeps the entry's hash
// beside it, so that a probe reads the entry itself only when the hashes
// agree.
template <typename Entry>
struct Slot {
  size_t hash;
  Entry* entry;
};

template <typename Entry>
bool IsFree(const Slot<Entry>& slot) {
  return slot.entry == nullptr;
}

template <typename SlotType>
struct HashTable {
  SlotType* slots = nullptr;
  size_t capacity = 0;
};

// The slot whose hash is `hash` and that `matches`, or nullptr.
template <typename SlotType, typename Matches>
const SlotType* Lookup(const HashTable<SlotType>& table, size_t hash,
                       Matches matches) {
  if (table.capacity == 0) return nullptr;
  size_t mask = table.capacity - 1;
  for (size_t slot = hash & mask;; slot = (slot + 1) & mask) {
    const SlotType& s = table.slots[slot];
    if (IsFree(s)) return nullptr;
    if (s.hash == hash && matches(s)) return &s;
  }
}

template <typename Entry, typename Matches>
Entry* FindEntry(const HashTable<Slot<Entry>>& table, size_t hash,
                 Matches matches) {
  const Slot<Entry>* s = Lookup(
      table, hash, [&](const Slot<Entry>& slot) { return matches(*slot.entry); });
  return s != nullptr ? s->entry : nullptr;
}

template <typename SlotType>
void Place(HashTable<SlotType>& table, const SlotType& filled) {
  size_t mask = table.capacity - 1;
  size_t slot = filled.hash & mask;
  while (!IsFree(table.slots[slot])) slot = (slot + 1) & mask;
  table.slots[slot] = filled;
}

// Makes room for `entries` entries. The new table is filled completely
// before it replaces the old one, so a failed allocation
// (kErrorLastingMemory) leaves the index as it was.
template <typename SlotType>
void Reserve(HashTable<SlotType>& table, size_t entries) {
  if (entries * 2 <= table.capacity) return;
  size_t capacity = table.capacity == 0 ? 64 : table.capacity;
  while (entries * 2 > capacity) capacity *= 2;
  HashTable<SlotType> grown;
  grown.capacity = capacity;
  grown.slots = static_cast<SlotType*>(LastingAllocate(
      capacity * sizeof(SlotType), alignof(SlotType)));
  for (size_t slot = 0; slot < capacity; ++slot) grown.slots[slot] = SlotType{};
  for (size_t slot = 0; slot < table.capacity; ++slot) {
    if (!IsFree(table.slots[slot])) Place(grown, table.slots[slot]);
  }
  table = grown;
}

}  // namespace store_index
