// Checking a project's rules on its unit graph: every use that a rule
// forbids, and every cycle of a level that a rule forbids.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "graph/cycles.h"
#include "graph/rules.h"
#include "graph/unit_graph.h"

// "A -> B": the subject of a forbidden use, with the names as first written.
std::string UseSubject(const UnitGraph& graph, EdgeId use);
// "A -> B -> A": the subject of a cycle, given its uses (at least one) from
// the first.
std::string CycleSubject(const UnitGraph& graph, std::span<const EdgeId> cycle);

// The violations of `rules`, rule by rule in their order. A rule with
// `from` and `to` gives one violation for each use (edge) from a unit whose
// name matches a `from` pattern to one whose name matches a `to` pattern,
// in edge order; a rule needs patterns on both sides to forbid a use. A
// rule with `cycles` gives one for each component of `cycles` with a cycle
// of that level: its interface cycle for `interface_`, its shortest cycle
// for `any`. The file and line are those of the violation's first use.
std::vector<Violation> CheckRules(const UnitGraph& graph,
                                  std::span<const ForbidRule> rules,
                                  std::span<const CyclicComponent> cycles);
