// Fans from one pass over the edges, whose order (user, used unit, section)
// puts repeated uses side by side; depths over the components, which come
// numbered used units first, so each is final when its users look at it.
#include "graph/metrics.h"

#include <algorithm>

std::vector<UnitMetrics> ComputeMetrics(const UnitGraph& graph,
                                        const Components& components) {
  std::vector<UnitMetrics> metrics(graph.UnitCount());
  const UseEdge* before = nullptr;
  for (const UseEdge& edge : graph.edges) {
    const bool same_pair =
        before != nullptr && before->from == edge.from && before->to == edge.to;
    if (!same_pair || before->section != edge.section) {
      const auto section = static_cast<size_t>(edge.section);
      ++metrics[edge.from].fan_out[section];
      ++metrics[edge.to].fan_in[section];
    }
    if (!same_pair) {
      ++metrics[edge.from].fan_out_units;
      ++metrics[edge.to].fan_in_units;
    }
    before = &edge;
  }

  std::vector<uint32_t> depth(components.Count(), 0);
  for (uint32_t component = 0; component < components.Count(); ++component) {
    uint32_t deepest = 0;
    for (UnitId unit : components.MembersOf(component)) {
      for (const UseEdge& edge : graph.UsesOf(unit)) {
        const uint32_t used = components.of[edge.to];
        if (used != component) deepest = std::max(deepest, depth[used] + 1);
      }
    }
    depth[component] = deepest;
    for (UnitId unit : components.MembersOf(component)) {
      metrics[unit].depth = deepest;
    }
  }
  return metrics;
}
