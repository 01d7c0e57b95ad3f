// The cycles of a unit graph, component by component: for each component
// that holds a cycle, its units, its shortest cycle, its shortest cycle of
// interface uses only (the kind the compilers reject) when it has one, and
// a small set of uses whose removal breaks all of its cycles.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "graph/components.h"
#include "graph/rules.h"
#include "graph/unit_graph.h"

struct CyclicComponent {
  std::vector<UnitId> units;  // ascending
  // Each cycle is its uses in order from its smallest unit (FoundCycle).
  std::vector<EdgeId> shortest_cycle;
  bool shortest_proven = true;  // false: shortest of the searches that fit
  std::vector<EdgeId> interface_cycle;  // empty: no cycle of interface uses
  bool interface_proven = true;
  // Uses whose removal leaves the component acyclic (a heuristic's choice).
  std::vector<EdgeId> break_set;

  bool HasInterfaceCycle() const { return !interface_cycle.empty(); }
};

// Every cyclic component of `graph` (whose components are `components`, of
// all sections), the largest first, components of one size in the order of
// their smallest unit. Same graph, same cycles.
std::vector<CyclicComponent> FindCycles(const UnitGraph& graph,
                                        const Components& components);

// Whether the cycles found fail a run that fails on `level`: none never,
// interface_ when some component has a cycle of interface uses, any when
// there is a cycle at all.
bool CyclesFail(CycleLevel level, std::span<const CyclicComponent> cycles);
