// The rule check. Each rule's patterns are tried once per unit, not once
// per use, so a rule costs the units times its patterns plus one look at
// each use.
#include "graph/rule_check.h"

#include <algorithm>

#include "graph/name_pattern.h"

namespace {

// Per unit: its name matches one of `patterns`.
std::vector<uint8_t> Matching(const UnitGraph& graph,
                              const std::vector<std::string>& patterns) {
  // One byte per unit, indexed by UnitId, so CheckRules can look up either end of an edge
  // directly. An empty pattern list leaves every byte 0, because any_of over nothing is false.
  std::vector<uint8_t> matches(graph.UnitCount(), 0);
  for (UnitId unit = 0; unit < graph.UnitCount(); ++unit) {
    matches[unit] = std::any_of(
        patterns.begin(), patterns.end(), [&](const std::string& pattern) {
          return NameMatches(pattern, graph.units[unit].name);
        });
  }
  return matches;
}

// `uses` must hold at least one edge, since front() supplies the file and line. The ids are copied
// into the violation, so the caller's span need not outlive the call.
Violation Breaking(const UnitGraph& graph, const ForbidRule& rule,
                   std::string subject, std::span<const EdgeId> uses) {
  const UseEdge& first = graph.edges[uses.front()];
  Violation violation;
  violation.rule = rule.name;
  violation.subject = std::move(subject);
  // kNoId is no index into `files`; for such an edge the violation's file stays empty while its
  // line is still copied.
  if (first.file != kNoId) violation.file = graph.files[first.file];
  violation.line = first.line;
  violation.uses.assign(uses.begin(), uses.end());
  return violation;
}

}  // namespace

std::string UseSubject(const UnitGraph& graph, EdgeId use) {
  const UseEdge& edge = graph.edges[use];
  return graph.units[edge.from].name + " -> " + graph.units[edge.to].name;
}

// Takes the start from the first edge's `from`, then appends each edge's `to`. As the last edge
// leads back, the start closes the text too: Help to Tools and Tools to Help give "Help -> Tools
// -> Help".
std::string CycleSubject(const UnitGraph& graph,
                         std::span<const EdgeId> cycle) {
  std::string subject = graph.units[graph.edges[cycle.front()].from].name;
  for (EdgeId use : cycle) {
    subject += " -> ";
    subject += graph.units[graph.edges[use].to].name;
  }
  return subject;
}

std::vector<Violation> CheckRules(const UnitGraph& graph,
                                  std::span<const ForbidRule> rules,
                                  std::span<const CyclicComponent> cycles) {
  std::vector<Violation> violations;
  for (const ForbidRule& rule : rules) {
    if (!rule.from.empty() && !rule.to.empty()) {
      const std::vector<uint8_t> from = Matching(graph, rule.from);
      const std::vector<uint8_t> to = Matching(graph, rule.to);
      // Parallel edges are not merged: a unit that uses another in two sections gives two
      // violations with the same subject.
      for (EdgeId at = 0; at < graph.edges.size(); ++at) {
        const UseEdge& edge = graph.edges[at];
        if (!from[edge.from] || !to[edge.to]) continue;
        const EdgeId use[] = {at};
        violations.push_back(Breaking(graph, rule, UseSubject(graph, at), use));
      }
    }
    // Patterns and a cycle level do not exclude each other here: a rule with both lists its
    // forbidden uses first, then its cycles.
    if (rule.cycles == CycleLevel::none) continue;
    for (const CyclicComponent& component : cycles) {
      const std::vector<EdgeId>& cycle = rule.cycles == CycleLevel::interface_
                                             ? component.interface_cycle
                                             : component.shortest_cycle;
      // A component may have no cycle of interface uses alone. It must be skipped, because
      // CycleSubject and Breaking both read the first edge.
      if (cycle.empty()) continue;
      violations.push_back(
          Breaking(graph, rule, CycleSubject(graph, cycle), cycle));
    }
  }
  return violations;
}
