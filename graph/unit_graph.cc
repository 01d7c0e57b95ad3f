// Building the unit graph: units renumbered in the order of their folded
// names, edges placed by user in one counting pass and each user's few
// edges sorted where they lie, and the users of each unit listed by one
// more pass. Each pass reads its input in order, so the build stays
// linear in practice too, not only on paper.
#include "graph/unit_graph.h"

#include <algorithm>
#include <functional>
#include <string>
#include <utility>

namespace {

// Counts per key into `begin` (keys + 1 entries): where each key's run
// starts once the items are placed in key order.
template <typename Items, typename Key>
void CountRuns(const Items& items, size_t keys, Key key,
               std::vector<uint32_t>& begin) {
  begin.assign(keys + 1, 0);
  for (const auto& item : items) ++begin[key(item) + 1];
  for (size_t at = 0; at < keys; ++at) begin[at + 1] += begin[at];
}

// Eight bytes of `key` from `at` as one number that orders as the bytes do
// (unsigned, zeros past the end).
uint64_t KeyHead(std::string_view key, size_t at) {
  uint64_t head = 0;
  for (size_t byte = 0; byte < 8; ++byte) {
    head <<= 8;
    if (at + byte < key.size()) head |= static_cast<uint8_t>(key[at + byte]);
  }
  return head;
}

bool UsedBefore(const UseEdge& a, const UseEdge& b) {
  return a.to != b.to ? a.to < b.to : a.section < b.section;
}

// One user's edges in order of (used unit, section), keeping the order of
// arrival among equals. A user has few uses, so insertion sort serves.
void SortUses(UseEdge* first, UseEdge* last) {
  if (last - first > 64) {
    std::stable_sort(first, last, UsedBefore);
    return;
  }
  for (UseEdge* at = first + 1; at < last; ++at) {
    UseEdge moving = *at;
    UseEdge* hole = at;
    for (; hole > first && UsedBefore(moving, hole[-1]); --hole) {
      *hole = hole[-1];
    }
    *hole = moving;
  }
}

}  // namespace

std::string FoldedName(std::string_view name) {
  std::string key(name);
  for (char& c : key) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return key;
}

UnitId UnitGraph::Find(std::string_view name) const {
  std::string key = FoldedName(name);
  auto at = std::lower_bound(
      units.begin(), units.end(), key,
      [](const UnitNode& unit, const std::string& k) { return unit.key < k; });
  if (at == units.end() || at->key != key) return kNoId;
  return static_cast<UnitId>(at - units.begin());
}

// The slot that holds `key`, or the empty slot where it would go.
GraphBuilder::Slot& GraphBuilder::Find(std::string_view key, uint32_t hash) {
  const size_t mask = slots_.size() - 1;
  for (size_t at = hash & mask;; at = (at + 1) & mask) {
    Slot& slot = slots_[at];
    if (slot.unit == kNoId ||
        (slot.hash == hash && units_[slot.unit].key == key)) {
      return slot;
    }
  }
}

void GraphBuilder::Grow() {
  slots_.assign(std::max<size_t>(64, slots_.size() * 2), Slot{});
  for (UnitId id = 0; id < units_.size(); ++id) {
    Find(units_[id].key, hashes_[id]) = Slot{id, hashes_[id]};
  }
}

UnitId GraphBuilder::Unit(std::string_view name) {
  // Most calls name a unit met before: fold into a kept buffer and look up
  // without making a string.
  folded_.assign(name);
  for (char& c : folded_) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return Insert(name);
}

UnitId GraphBuilder::Root(std::string_view name, FileId file) {
  folded_ = FoldedName(name);
  folded_ += '\0';
  folded_ += std::to_string(file);
  return Insert(name);
}

UnitId GraphBuilder::Insert(std::string_view name) {
  if (2 * (units_.size() + 1) > slots_.size()) Grow();
  const auto hash =
      static_cast<uint32_t>(std::hash<std::string_view>()(folded_));
  Slot& slot = Find(folded_, hash);
  if (slot.unit != kNoId) return slot.unit;
  slot = Slot{static_cast<UnitId>(units_.size()), hash};
  hashes_.push_back(hash);
  units_.push_back(
      UnitNode{std::string(name), folded_, UnitKind::external, kNoId});
  return slot.unit;
}

bool GraphBuilder::Declare(UnitId unit, UnitKind kind, FileId file) {
  UnitNode& node = units_[unit];
  if (node.kind != UnitKind::external) return false;
  node.kind = kind;
  node.file = file;
  return true;
}

FileId GraphBuilder::File(std::string_view path) {
  auto [at, made] = file_ids_.try_emplace(std::string(path),
                                          static_cast<FileId>(files_.size()));
  if (made) files_.emplace_back(path);
  return at->second;
}

void GraphBuilder::Use(UnitId from, UnitId to, UseSection section, FileId file,
                       uint32_t line) {
  edges_.push_back(UseEdge{from, to, section, file, line});
}

UnitGraph GraphBuilder::Build(std::vector<UnitId>* built_ids) && {
  UnitGraph graph;
  const size_t unit_count = units_.size();
  // Sorted by key, each with its first 16 bytes at hand, so that most
  // comparisons need not reach the key itself.
  struct Named {
    uint64_t head[2];
    std::string_view key;
    UnitId id;
  };
  std::vector<Named> by_name;
  by_name.reserve(unit_count);
  for (UnitId at = 0; at < unit_count; ++at) {
    by_name.push_back(
        Named{{KeyHead(units_[at].key, 0), KeyHead(units_[at].key, 8)},
              units_[at].key,
              at});
  }
  std::sort(by_name.begin(), by_name.end(), [](const Named& a, const Named& b) {
    if (a.head[0] != b.head[0]) return a.head[0] < b.head[0];
    if (a.head[1] != b.head[1]) return a.head[1] < b.head[1];
    return a.key < b.key;
  });
  std::vector<UnitId> new_id(unit_count);
  graph.units.reserve(unit_count);
  for (UnitId at = 0; at < unit_count; ++at) {
    new_id[by_name[at].id] = at;
    graph.units.push_back(std::move(units_[by_name[at].id]));
  }
  for (UseEdge& edge : edges_) {
    edge.from = new_id[edge.from];
    edge.to = new_id[edge.to];
  }

  CountRuns(
      edges_, unit_count, [](const UseEdge& e) { return e.from; },
      graph.out_begin);
  std::vector<uint32_t> next(graph.out_begin.begin(),
                             graph.out_begin.end() - 1);
  graph.edges.resize(edges_.size());
  for (const UseEdge& edge : edges_) graph.edges[next[edge.from]++] = edge;
  edges_ = {};
  for (UnitId unit = 0; unit < unit_count; ++unit) {
    SortUses(graph.edges.data() + graph.out_begin[unit],
             graph.edges.data() + graph.out_begin[unit + 1]);
  }

  CountRuns(
      graph.edges, unit_count, [](const UseEdge& e) { return e.to; },
      graph.in_begin);
  next.assign(graph.in_begin.begin(), graph.in_begin.end() - 1);
  graph.incoming.resize(graph.edges.size());
  for (EdgeId at = 0; at < graph.edges.size(); ++at) {
    const UseEdge& edge = graph.edges[at];
    graph.incoming[next[edge.to]++] = IncomingUse{edge.from, at, edge.section};
  }
  graph.files = std::move(files_);
  if (built_ids != nullptr) *built_ids = std::move(new_id);
  *this = GraphBuilder();
  return graph;
}
