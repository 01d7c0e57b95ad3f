// Both answers come from breadth-first searches backwards from the target,
// over the users of each unit: one over all uses (the depth, and the next
// step towards the target for each unit) and, for the impact, one over
// interface uses only.
#include "graph/paths.h"

namespace {

struct Backwards {
  std::vector<uint32_t> depth;  // kNoId: does not reach the target
  std::vector<EdgeId> toward;   // the first use of a shortest chain
  std::vector<UnitId> order;    // the units reached, nearest first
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
    for (const IncomingUse& use : graph.UsersOf(unit)) {
      __builtin_prefetch(&found.depth[use.from]);
    }
    for (const IncomingUse& use : graph.UsersOf(unit)) {
      if ((mask & SectionBit(use.section)) == 0) continue;
      if (found.depth[use.from] != kNoId) continue;
      found.depth[use.from] = found.depth[unit] + 1;
      found.toward[use.from] = use.edge;
      found.order.push_back(use.from);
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
  const Backwards by_interface = SearchBackwards(graph, target, kInterfaceOnly);
  // A unit's interface changes with the target's when it is the target or
  // reaches it through interface uses; whoever uses such a unit recompiles.
  std::vector<uint8_t> recompiled(graph.UnitCount(), 0);
  for (UnitId changed : by_interface.order) {
    for (const IncomingUse& use : graph.UsersOf(changed)) {
      recompiled[use.from] = 1;
    }
  }
  // Nearest first and, within one depth, ascending: placed by depth in one
  // pass over the units in id order.
  // start[d]: how many users lie nearer than depth d.
  std::vector<uint32_t> start(all.depth[all.order.back()] + 2, 0);
  for (UnitId unit : all.order) {
    if (unit != target) ++start[all.depth[unit] + 1];
  }
  for (size_t at = 1; at < start.size(); ++at) start[at] += start[at - 1];
  std::vector<ImpactEntry> entries(all.order.size() - 1);
  for (UnitId unit = 0; unit < graph.UnitCount(); ++unit) {
    const uint32_t depth = all.depth[unit];
    if (depth == kNoId || unit == target) continue;
    entries[start[depth]++] = ImpactEntry{
        unit, depth, by_interface.depth[unit] != kNoId, recompiled[unit] != 0};
  }
  return entries;
}
