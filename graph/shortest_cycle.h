// The shortest cycle of one cyclic component, through the uses of the
// sections in a mask.
#pragma once

#include <cstdint>
#include <vector>

#include "graph/components.h"
#include "graph/unit_graph.h"

struct FoundCycle {
  // The uses of the cycle in order, starting at its smallest unit: each
  // edge's `to` is the next edge's `from`, the last leads back to the first.
  std::vector<EdgeId> edges;
  // False when the search stopped at its budget: the cycle is then the
  // shortest among those it searched, not proven the shortest of all.
  bool shortest = true;
};

// Working arrays for one unit graph, reused from component to component so
// that each search costs only what it visits.
struct CycleSearchSpace {
  explicit CycleSearchSpace(size_t unit_count)
      : stamp(unit_count, 0), dist(unit_count, 0), parent(unit_count, kNoId) {}
  std::vector<uint32_t> stamp;  // == round: seen in the current search
  std::vector<uint32_t> dist;
  std::vector<EdgeId> parent;  // the use by which a unit was reached
  std::vector<UnitId> queue;
  uint32_t round = 0;
};

// The search's budget: a fixed floor plus so many edge visits per use of the
// component. The shortest cycle of a directed graph takes a breadth-first
// search from each unit; a component without cycles of one or two uses and
// too large for that gets the shortest cycle of the searches that fit.
inline constexpr uint64_t kCycleSearchFloor = uint64_t{1} << 20;
inline constexpr uint64_t kCycleSearchPerUse = 64;

// The shortest cycle of `component`, a cyclic component of `components`
// (computed with the same `mask`), through uses of the sections in `mask`.
// Among cycles of one length, the one whose smallest unit is smallest.
FoundCycle ShortestCycle(const UnitGraph& graph, const Components& components,
                         uint32_t component, SectionMask mask,
                         CycleSearchSpace& space);
