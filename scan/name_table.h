// A table from texts (paths, folded unit names) to numbers, for the
// lookups resolution makes by the thousand, hundreds of thousands in a
// large project. Open addressing over small slots (eight bytes: a part of
// the text's hash and where its entry lies), apart from the entries
// themselves, which lie one after the other in insertion order in one
// arena, each with its hash and number just before its bytes. A lookup
// that misses reads its slots only; one that hits reads one entry more,
// whose number sits beside its text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

class NameTable {
 public:
  static constexpr uint32_t kNone = UINT32_MAX;

  // The number kept for `text`, or kNone.
  uint32_t Find(std::string_view text) const;
  // The same for a text whose HashOf is given.
  uint32_t Find(std::string_view text, uint64_t hash) const;
  static uint64_t HashOf(std::string_view text);
  // Asks for the slot of a text with that hash, and then, once the slots
  // are at hand, for its entry, ahead of the lookups of a batch of texts:
  // the fetches from memory of a table too large for the cache overlap
  // instead of coming one after the other.
  void PrefetchSlot(uint64_t hash) const;
  void PrefetchEntry(uint64_t hash) const;
  // Keeps `number` for `text` unless the table has it; gives the number
  // kept for it, which is then the earlier one.
  uint32_t Insert(std::string_view text, uint32_t number);
  // The same for a text whose HashOf is given.
  uint32_t Insert(std::string_view text, uint32_t number, uint64_t hash);
  bool Contains(std::string_view text) const { return Find(text) != kNone; }
  // As a set: adds `text`; false when the table had it.
  bool Add(std::string_view text) {
    const uint32_t next = count_;
    return Insert(text, next) == next;
  }

 private:
  struct Slot {
    uint32_t tag = 0;    // the hash's upper half
    uint32_t entry = 0;  // 1 + the entry's place in arena_, in words; 0: empty
  };
  // An entry's head in the arena; its bytes follow, padded to a word.
  struct Head {
    uint64_t hash;
    uint32_t number;
    uint32_t size;
  };
  static constexpr size_t kHeadWords = sizeof(Head) / sizeof(uint64_t);

  Head HeadAt(size_t word) const;
  std::string_view TextAt(size_t word, uint32_t size) const;
  // The slot that holds `text`, or the empty one where it would go.
  size_t Probe(std::string_view text, uint64_t hash) const;
  void Rehash(size_t slot_count);

  std::vector<Slot> slots_;  // a power of two, never more than half full
  std::vector<uint64_t> arena_;
  uint32_t count_ = 0;
};
