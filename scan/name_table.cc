// The name table's probes and growth.
#include "scan/name_table.h"

#include "store/text_hash.h"

size_t NameTable::Probe(std::string_view text, uint64_t hash) const {
  const size_t mask = slots_.size() - 1;
  for (size_t at = hash & mask;; at = (at + 1) & mask) {
    const Slot& slot = slots_[at];
    if (slot.key == kNone ||
        (slot.hash == hash && SameText(KeyText(slot.key), text))) {
      return at;
    }
  }
}

void NameTable::Grow() {
  std::vector<Slot> old = std::move(slots_);
  slots_.assign(old.empty() ? 64 : old.size() * 2, Slot{});
  for (const Slot& slot : old) {
    if (slot.key != kNone) slots_[Probe(KeyText(slot.key), slot.hash)] = slot;
  }
}

uint32_t NameTable::Find(std::string_view text) const {
  if (slots_.empty()) return kNone;
  const Slot& slot = slots_[Probe(text, HashText(text, 0))];
  return slot.key == kNone ? kNone : slot.number;
}

uint32_t NameTable::Insert(std::string_view text, uint32_t number) {
  if (2 * (keys_.size() + 1) > slots_.size()) Grow();
  uint64_t hash = HashText(text, 0);
  Slot& slot = slots_[Probe(text, hash)];
  if (slot.key != kNone) return slot.number;
  slot.hash = hash;
  slot.key = static_cast<uint32_t>(keys_.size());
  slot.number = number;
  keys_.push_back({arena_.size(), text.size()});
  arena_ += text;
  return number;
}
