// The name table's probes, entries and growth.
#include "scan/name_table.h"

#include <cstring>

#include "store/text_hash.h"

// Keeps each text once in an arena that only grows, and finds it by linear probing over slots that
// hold word offsets, which stay valid when the arena moves. Insert grows the slots before it
// probes, so an empty slot is there to end every probe. Find and the prefetches check for a table
// without slots first, since the mask needs a nonzero power of two.
NameTable::Head NameTable::HeadAt(size_t word) const {
  Head head;
  std::memcpy(&head, arena_.data() + word, sizeof head);
  return head;
}

std::string_view NameTable::TextAt(size_t word, uint32_t size) const {
  return {reinterpret_cast<const char*>(arena_.data() + word + kHeadWords),
          size};
}

size_t NameTable::Probe(std::string_view text, uint64_t hash) const {
  const size_t mask = slots_.size() - 1;
  const auto tag = static_cast<uint32_t>(hash >> 32);
  for (size_t at = hash & mask;; at = (at + 1) & mask) {
    const Slot& slot = slots_[at];
    if (slot.entry == 0) return at;
    if (slot.tag == tag) {
      Head head = HeadAt(slot.entry - 1);
      // Equal tags are only half the hash, so the full hash and then the text decide.
      if (head.hash == hash &&
          SameText(TextAt(slot.entry - 1, head.size), text))
        return at;
    }
  }
}

// Places every entry anew in `slot_count` slots, reading the arena front
// to back: the entries' own hashes say where each goes.
void NameTable::Rehash(size_t slot_count) {
  // No texts are compared: the arena holds no duplicates, so the first free slot will do.
  slots_.assign(slot_count, Slot{});
  const size_t mask = slot_count - 1;
  for (size_t word = 0; word < arena_.size();) {
    Head head = HeadAt(word);
    size_t at = head.hash & mask;
    while (slots_[at].entry != 0) at = (at + 1) & mask;
    slots_[at] = Slot{static_cast<uint32_t>(head.hash >> 32),
                      static_cast<uint32_t>(word + 1)};
    // Must match the size Insert reserves: a 9-byte text takes 2 words after its 2-word head, so 4
    // in all.
    word += kHeadWords + (head.size + 7) / 8;
  }
}

uint64_t NameTable::HashOf(std::string_view text) { return HashText(text, 0); }

uint32_t NameTable::Find(std::string_view text) const {
  return Find(text, HashOf(text));
}

uint32_t NameTable::Find(std::string_view text, uint64_t hash) const {
  if (slots_.empty()) return kNone;
  const Slot& slot = slots_[Probe(text, hash)];
  return slot.entry == 0 ? kNone : HeadAt(slot.entry - 1).number;
}

void NameTable::PrefetchSlot(uint64_t hash) const {
  if (!slots_.empty()) __builtin_prefetch(&slots_[hash & (slots_.size() - 1)]);
}

void NameTable::PrefetchEntry(uint64_t hash) const {
  if (slots_.empty()) return;
  // Looks at the home slot only; an entry displaced by a collision is just not fetched early.
  const Slot& slot = slots_[hash & (slots_.size() - 1)];
  if (slot.entry != 0 && slot.tag == static_cast<uint32_t>(hash >> 32)) {
    __builtin_prefetch(arena_.data() + slot.entry - 1);
  }
}

uint32_t NameTable::Insert(std::string_view text, uint32_t number) {
  return Insert(text, number, HashOf(text));
}

uint32_t NameTable::Insert(std::string_view text, uint32_t number,
                           uint64_t hash) {
  // With 64 slots the 33rd entry doubles them, as 2 * 33 > 64.
  if (2 * (size_t{count_} + 1) > slots_.size()) {
    Rehash(slots_.empty() ? 64 : slots_.size() * 2);
  }
  Slot& slot = slots_[Probe(text, hash)];
  if (slot.entry != 0) return HeadAt(slot.entry - 1).number;
  const size_t word = arena_.size();
  arena_.resize(word + kHeadWords + (text.size() + 7) / 8, 0);
  Head head{hash, number, static_cast<uint32_t>(text.size())};
  std::memcpy(arena_.data() + word, &head, sizeof head);
  // An empty view may have a null data(), which memcpy must not be given.
  if (!text.empty()) {
    std::memcpy(arena_.data() + word + kHeadWords, text.data(), text.size());
  }
  slot =
      Slot{static_cast<uint32_t>(hash >> 32), static_cast<uint32_t>(word + 1)};
  ++count_;
  return number;
}
