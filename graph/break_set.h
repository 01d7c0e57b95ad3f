// A small set of uses whose removal leaves a component without cycles: the
// edge to cut, for a large component a handful of them. Found by a
// heuristic, the ordering of Eades, Lin and Smyth, not an exact minimum
// (that problem is NP-hard), then each use of it given back when that
// leaves no cycle, so that none is needless (within a budget of searches
// linear in the component's uses); it never holds more than half of the
// component's uses between distinct units, plus every self-use.
#pragma once

#include <cstdint>
#include <vector>

#include "graph/components.h"
#include "graph/unit_graph.h"

// The uses of sections in `mask` inside `component` whose removal breaks
// every cycle of the component through such uses, in edge order. All of
// the parallel uses of one pair are in it or none are.
std::vector<EdgeId> CycleBreakingUses(const UnitGraph& graph,
                                      const Components& components,
                                      uint32_t component, SectionMask mask);
