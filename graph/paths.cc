// Both answers come from breadth-first searches backwards from the target,
// over the users of each unit: one over all uses (the depth, and the next
// step towards the target for each unit) and, for the impact, one over
// interface uses only.
#include "graph/paths.h"

#include <algorithm>

namespace {

struct Backwards {
  std::vector<uint32_t> depth;   // kNoId: does not reach the target
  std::vector<EdgeId> toward;    // the first use of a shortest chain
  std::vector<UnitId> order;     // the units reached, nearest first
};

Backwards SearchBackwards(const UnitGraph& graph, UnitId target,
                          SectionMask mask) {
  Backwards found;
  found.depth.assign(graph.UnitCount(), kNoId);
  found.toward.assign(graph.UnitCount(), kNoId);
  found.depth[target] = 0;
  found.order.push_back(target);
  for (size_t head = 0; head < found.order.size(); ++head) {
    const UnitId unit = found.order[head];
    for (EdgeId at : graph.UsersOf(unit)) {
      const UseEdge& edge = graph.edges[at];
      if ((mask & SectionBit(edge.section)) == 0) continue;
      if (found.depth[edge.from] != kNoId) continue;
      found.depth[edge.from] = found.depth[unit] + 1;
      found.toward[edge.from] = at;
      found.order.push_back(edge.from);
    }
  }
  return found;
}

}  // namespace

std::vector<UnitId> RootUnits(const UnitGraph& graph) {
  std::vector<UnitId> roots;
  for (UnitId unit = 0; unit < graph.UnitCount(); ++unit) {
    UnitKind kind = graph.units[unit].kind;
    if (kind == UnitKind::program || kind == UnitKind::library ||
        kind == UnitKind::package) {
      roots.push_back(unit);
    }
  }
  return roots;
}

std::vector<WhyPath> Why(const UnitGraph& graph, UnitId target,
                         std::span<const UnitId> roots) {
  const Backwards found = SearchBackwards(graph, target, kAllSections);
  std::vector<WhyPath> paths;
  for (UnitId root : roots) {
    WhyPath& path = paths.emplace_back();
    path.root = root;
    path.reached = found.depth[root] != kNoId;
    if (!path.reached) continue;
    for (UnitId unit = root; unit != target;
         unit = graph.edges[found.toward[unit]].to) {
      path.path.push_back(found.toward[unit]);
    }
  }
  return paths;
}

std::vector<ImpactEntry> Impact(const UnitGraph& graph, UnitId target) {
  const Backwards all = SearchBackwards(graph, target, kAllSections);
  const Backwards interface = SearchBackwards(graph, target, kInterfaceOnly);
  // A unit's interface changes with the target's when it is the target or
  // reaches it through interface uses; whoever uses such a unit recompiles.
  std::vector<uint8_t> recompiled(graph.UnitCount(), 0);
  for (UnitId changed : interface.order) {
    for (EdgeId at : graph.UsersOf(changed)) {
      recompiled[graph.edges[at].from] = 1;
    }
  }
  std::vector<ImpactEntry> entries;
  for (UnitId unit : all.order) {
    if (unit == target) continue;
    entries.push_back(ImpactEntry{unit, all.depth[unit],
                                  interface.depth[unit] != kNoId,
                                  recompiled[unit] != 0});
  }
  // The search's order is nearest first already; within one depth the
  // units come in the order they were met, which depends on the chains.
  std::stable_sort(entries.begin(), entries.end(),
                   [](const ImpactEntry& a, const ImpactEntry& b) {
                     return a.depth != b.depth ? a.depth < b.depth
                                               : a.unit < b.unit;
                   });
  return entries;
}
