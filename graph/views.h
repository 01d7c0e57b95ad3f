// The parts of the unit graph that a drawing may be limited to: the units
// of its cycles, or the neighbourhood of one unit.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "graph/components.h"
#include "graph/unit_graph.h"

// The units of every cyclic component, ascending.
std::vector<UnitId> UnitsInCycles(const Components& components);

// `center` (a unit of the graph) and the units within `depth` uses of it, following uses forwards
// (what it uses) and backwards (who uses it), ascending.
std::vector<UnitId> UnitsNear(const UnitGraph& graph, UnitId center,
                              uint32_t depth);

// The uses between units of `units` (ascending, as the two above give
// them), in edge order: what a drawing of those units shows.
std::vector<EdgeId> UsesAmong(const UnitGraph& graph,
                              std::span<const UnitId> units);
