// The cycle analysis: the components of the whole graph, those of its
// interface uses alone (each inside one of the former), the shortest cycle
// of each, and the cycle-breaking set of each whole component.
#include "graph/cycles.h"

#include <algorithm>

#include "graph/break_set.h"
#include "graph/shortest_cycle.h"

std::vector<CyclicComponent> FindCycles(const UnitGraph& graph,
                                        const Components& components) {
  CycleSearchSpace space(graph.UnitCount());
  std::vector<CyclicComponent> found;
  std::vector<uint32_t> entry_of(components.Count(), kNoId);
  for (uint32_t component = 0; component < components.Count(); ++component) {
    if (!components.cyclic[component]) continue;
    entry_of[component] = static_cast<uint32_t>(found.size());
    CyclicComponent& entry = found.emplace_back();
    std::span<const UnitId> units = components.MembersOf(component);
    entry.units.assign(units.begin(), units.end());
    FoundCycle cycle =
        ShortestCycle(graph, components, component, kAllSections, space);
    entry.shortest_cycle = std::move(cycle.edges);
    entry.shortest_proven = cycle.shortest;
    entry.break_set =
        CycleBreakingUses(graph, components, component, kAllSections);
  }

  // Interface components in ascending order of their smallest unit, so that
  // of two interface cycles of one length the one kept is the first found.
  const Components by_interface = StronglyConnected(graph, kInterfaceOnly);
  std::vector<uint32_t> by_smallest;
  for (uint32_t sub = 0; sub < by_interface.Count(); ++sub) {
    if (by_interface.cyclic[sub]) by_smallest.push_back(sub);
  }
  std::sort(
      by_smallest.begin(), by_smallest.end(), [&](uint32_t a, uint32_t b) {
        return by_interface.MembersOf(a)[0] < by_interface.MembersOf(b)[0];
      });
  for (uint32_t sub : by_smallest) {
    CyclicComponent& entry =
        found[entry_of[components.of[by_interface.MembersOf(sub)[0]]]];
    FoundCycle cycle =
        ShortestCycle(graph, by_interface, sub, kInterfaceOnly, space);
    entry.interface_proven = entry.interface_proven && cycle.shortest;
    if (entry.interface_cycle.empty() ||
        cycle.edges.size() < entry.interface_cycle.size()) {
      entry.interface_cycle = std::move(cycle.edges);
    }
  }

  std::stable_sort(found.begin(), found.end(),
                   [](const CyclicComponent& a, const CyclicComponent& b) {
                     if (a.units.size() != b.units.size()) {
                       return a.units.size() > b.units.size();
                     }
                     return a.units[0] < b.units[0];
                   });
  return found;
}

bool CyclesFail(CycleLevel level, std::span<const CyclicComponent> cycles) {
  switch (level) {
    case CycleLevel::none:
      return false;
    case CycleLevel::interface_:
      return std::any_of(
          cycles.begin(), cycles.end(),
          [](const CyclicComponent& c) { return c.HasInterfaceCycle(); });
    case CycleLevel::any:
      return !cycles.empty();
  }
  return false;
}
