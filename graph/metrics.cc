// Fans from each unit's uses and users, whose order (by unit, then section)
// puts repeated uses side by side; depths over the components, which come
// numbered used units first, so each is final when its users look at it.
#include "graph/metrics.h"

#include <algorithm>

namespace {

// Counts the distinct other units of `uses` (one unit's uses or users, in
// the order of the other unit, then section), in each section and in all.
template <typename Uses, typename Other>
void CountFans(const Uses& uses, Other other,
               std::array<uint32_t, kSectionCount>& by_section,
               uint32_t& units) {
  const auto* before = static_cast<decltype(&uses[0])>(nullptr);
  for (const auto& use : uses) {
    const bool same_unit = before != nullptr && other(*before) == other(use);
    if (!same_unit || before->section != use.section) {
      ++by_section[static_cast<size_t>(use.section)];
    }
    units += !same_unit;
    before = &use;
  }
}

}  // namespace

std::vector<UnitMetrics> ComputeMetrics(const UnitGraph& graph,
                                        const Components& components) {
  std::vector<UnitMetrics> metrics(graph.UnitCount());
  for (UnitId unit = 0; unit < graph.UnitCount(); ++unit) {
    UnitMetrics& figures = metrics[unit];
    CountFans(
        graph.UsesOf(unit), [](const UseEdge& e) { return e.to; },
        figures.fan_out, figures.fan_out_units);
    CountFans(
        graph.UsersOf(unit), [](const IncomingUse& u) { return u.from; },
        figures.fan_in, figures.fan_in_units);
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
