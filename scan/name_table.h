// A table from texts (paths, folded unit names) to numbers, for the
// lookups resolution makes by the thousand: open addressing over slots
// that keep each key's hash, the keys in one arena, so that a lookup is
// a probe or two and an insert allocates nothing most of the time.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class NameTable {
 public:
  static constexpr uint32_t kNone = UINT32_MAX;

  // The number kept for `text`, or kNone.
  uint32_t Find(std::string_view text) const;
  // Keeps `number` for `text` unless the table has it; gives the number
  // kept for it, which is then the earlier one.
  uint32_t Insert(std::string_view text, uint32_t number);
  bool Contains(std::string_view text) const { return Find(text) != kNone; }
  // As a set: adds `text`; false when the table had it.
  bool Add(std::string_view text) {
    uint32_t next = static_cast<uint32_t>(keys_.size());
    return Insert(text, next) == next;
  }

 private:
  struct Slot {
    uint64_t hash = 0;
    uint32_t key = kNone;  // index into keys_; kNone: empty
    uint32_t number = 0;
  };
  struct Key {
    size_t at;
    size_t size;
  };
  std::string_view KeyText(uint32_t key) const {
    return std::string_view(arena_).substr(keys_[key].at, keys_[key].size);
  }
  size_t Probe(std::string_view text, uint64_t hash) const;
  void Grow();

  std::vector<Slot> slots_;  // a power of two, never more than half full
  std::vector<Key> keys_;
  std::string arena_;
};
