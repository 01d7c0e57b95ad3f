// Fans from each unit's uses and users, whose order (by unit, then section)
// puts repeated uses side by side; depths over the components, which come
// numbered used units first, so each is final when its users look at it.
#include "graph/metrics.h"

#include <algorithm>

std::vector<UnitMetrics> ComputeMetrics(const UnitGraph& graph,
                                        const Components& components) {
  std::vector<UnitMetrics> metrics(graph.UnitCount());
  for (UnitId unit = 0; unit < graph.UnitCount(); ++unit) {
    UnitMetrics& figures = metrics[unit];
    const UseEdge* before = nullptr;
    for (const UseEdge& edge : graph.UsesOf(unit)) {
      const bool same_unit = before != nullptr && before->to == edge.to;
      if (!same_unit || before->section != edge.section) {
        ++figures.fan_out[static_cast<size_t>(edge.section)];
      }
      figures.fan_out_units += !same_unit;
      before = &edge;
    }
    const IncomingUse* last = nullptr;
    for (const IncomingUse& use : graph.UsersOf(unit)) {
      const bool same_user = last != nullptr && last->from == use.from;
      if (!same_user || last->section != use.section) {
        ++figures.fan_in[static_cast<size_t>(use.section)];
      }
      figures.fan_in_units += !same_user;
      last = &use;
    }
  }

  // Per unit, kNoId until its component is done: a used unit still kNoId
  // belongs to the component at hand, since used components come first.
  std::vector<uint32_t> depth(graph.UnitCount(), kNoId);
  for (uint32_t component = 0; component < components.Count(); ++component) {
    uint32_t deepest = 0;
    for (UnitId unit : components.MembersOf(component)) {
      for (const UseEdge& edge : graph.UsesOf(unit)) {
        const uint32_t used = depth[edge.to];
        if (used != kNoId) deepest = std::max(deepest, used + 1);
      }
    }
    for (UnitId unit : components.MembersOf(component)) {
      depth[unit] = deepest;
      metrics[unit].depth = deepest;
    }
  }
  return metrics;
}
