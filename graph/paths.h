// Why a unit is in a build and what a change to it touches: the shortest
// chain of uses from each root to it, and every unit that uses it directly
// or through others.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "graph/unit_graph.h"

// Units given to these functions are units of the graph: a name that
// UnitGraph::Find does not know (kNoId) is the caller's to report.

// The programs, libraries and packages of the graph, ascending: where a
// build starts.
std::vector<UnitId> RootUnits(const UnitGraph& graph);

struct WhyPath {
  UnitId root = kNoId;
  bool reached = false;
  // The uses from the root to the target, in order (none when the root is
  // the target or is not reached).
  std::vector<EdgeId> path;
};

// For each of `roots`, in their order, a shortest chain of uses to `target`.
// Of several chains of one length, the same one on every run of the same
// graph (the search takes units and uses in id order).
std::vector<WhyPath> Why(const UnitGraph& graph, UnitId target,
                         std::span<const UnitId> roots);

struct ImpactEntry {
  UnitId unit = kNoId;
  uint32_t depth = 0;  // the fewest uses from the unit to the target
  // Some chain from the unit to the target is made of interface uses only.
  bool interface_chain = false;
  // The unit must be recompiled when the target's interface changes: it
  // uses the target, or uses (in any section) a unit with an interface
  // chain to it, whose own interface changes with it.
  bool recompiled = false;
};

// Every unit other than `target` that uses it directly or transitively,
// nearest first, units of one depth ascending.
std::vector<ImpactEntry> Impact(const UnitGraph& graph, UnitId target);
