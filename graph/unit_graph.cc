// Building the unit graph: units renumbered in the order of their folded
// names, edges put in order by three stable counting passes (section, used
// unit, user), and the users of each unit listed by one more.
#include "graph/unit_graph.h"

#include <algorithm>
#include <numeric>
#include <utility>

namespace {

// The positions `order` in a stable order of key(edge), keys below `keys`.
// Fills `begin` (keys + 1 entries) with where each key's run starts.
template <typename Key>
std::vector<uint32_t> CountingPass(const std::vector<uint32_t>& order,
                                   const std::vector<UseEdge>& edges,
                                   size_t keys, Key key,
                                   std::vector<uint32_t>& begin) {
  begin.assign(keys + 1, 0);
  for (uint32_t at : order) ++begin[key(edges[at]) + 1];
  std::partial_sum(begin.begin(), begin.end(), begin.begin());
  std::vector<uint32_t> next(begin.begin(), begin.end() - 1);
  std::vector<uint32_t> sorted(order.size());
  for (uint32_t at : order) sorted[next[key(edges[at])]++] = at;
  return sorted;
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

UnitId GraphBuilder::Unit(std::string_view name) {
  std::string key = FoldedName(name);
  auto [at, made] =
      unit_ids_.try_emplace(key, static_cast<UnitId>(units_.size()));
  if (made) {
    units_.push_back(UnitNode{std::string(name), std::move(key),
                              UnitKind::external, kNoId});
  }
  return at->second;
}

bool GraphBuilder::Declare(UnitId unit, UnitKind kind, FileId file) {
  UnitNode& node = units_[unit];
  if (node.kind != UnitKind::external) return false;
  node.kind = kind;
  node.file = file;
  return true;
}

FileId GraphBuilder::File(std::string_view path) {
  auto [at, made] =
      file_ids_.try_emplace(std::string(path), static_cast<FileId>(files_.size()));
  if (made) files_.emplace_back(path);
  return at->second;
}

void GraphBuilder::Use(UnitId from, UnitId to, UseSection section, FileId file,
                       uint32_t line) {
  edges_.push_back(UseEdge{from, to, section, file, line});
}

UnitGraph GraphBuilder::Build() && {
  UnitGraph graph;
  const size_t unit_count = units_.size();
  std::vector<UnitId> by_name(unit_count);
  std::iota(by_name.begin(), by_name.end(), UnitId{0});
  std::sort(by_name.begin(), by_name.end(), [this](UnitId a, UnitId b) {
    return units_[a].key < units_[b].key;
  });
  std::vector<UnitId> new_id(unit_count);
  graph.units.reserve(unit_count);
  for (UnitId at = 0; at < unit_count; ++at) {
    new_id[by_name[at]] = at;
    graph.units.push_back(std::move(units_[by_name[at]]));
  }
  for (UseEdge& edge : edges_) {
    edge.from = new_id[edge.from];
    edge.to = new_id[edge.to];
  }

  std::vector<uint32_t> order(edges_.size());
  std::iota(order.begin(), order.end(), uint32_t{0});
  std::vector<uint32_t> begin;
  order = CountingPass(order, edges_, kSectionCount,
                       [](const UseEdge& e) { return static_cast<size_t>(e.section); },
                       begin);
  order = CountingPass(order, edges_, unit_count,
                       [](const UseEdge& e) { return size_t{e.to}; }, begin);
  order = CountingPass(order, edges_, unit_count,
                       [](const UseEdge& e) { return size_t{e.from}; },
                       graph.out_begin);
  graph.edges.reserve(edges_.size());
  for (uint32_t at : order) graph.edges.push_back(edges_[at]);

  std::vector<uint32_t> all(graph.edges.size());
  std::iota(all.begin(), all.end(), uint32_t{0});
  graph.in_edges = CountingPass(all, graph.edges, unit_count,
                                [](const UseEdge& e) { return size_t{e.to}; },
                                graph.in_begin);
  graph.files = std::move(files_);
  *this = GraphBuilder();
  return graph;
}
