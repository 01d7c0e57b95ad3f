// A plain model of the unit graph's analyses for tests, slow and obviously
// right on small graphs: Floyd–Warshall distances for reachability,
// components and the shortest cycle through each unit; longest chains by
// trying every path; plus a short way to write a graph and a seeded
// generator of random ones.
#pragma once

#include <algorithm>
#include <cstdint>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "graph/unit_graph.h"

namespace graph_model {

// A graph written as words: "A>B" A uses B in its interface, "A~B" in its
// implementation, "A^B" program uses, "A+B" contains, "A&B" requires,
// "A!B" implicit; "P:program", "L:library", "K:package" declare the kind,
// "X:external" leaves a unit undeclared. Every other unit is a unit
// declared by "<name in lower case>.pas", and each use is written in its
// user's file on the line of its word's number (from 1).
inline UnitGraph GraphOf(std::string_view text) {
  std::istringstream words{std::string(text)};
  std::vector<std::string> all;
  for (std::string word; words >> word;) all.push_back(word);
  std::set<std::string> named, external;
  std::vector<std::pair<std::string, UnitKind>> kinds;
  auto kind_of = [](std::string_view word) {
    if (word == "program") return UnitKind::program;
    if (word == "library") return UnitKind::library;
    if (word == "package") return UnitKind::package;
    if (word == "external") return UnitKind::external;
    return UnitKind::unit;
  };
  GraphBuilder builder;
  struct Use {
    std::string from, to;
    UseSection section;
    uint32_t line;
  };
  std::vector<Use> uses;
  for (uint32_t at = 0; at < all.size(); ++at) {
    const std::string& word = all[at];
    if (size_t colon = word.find(':'); colon != std::string::npos) {
      kinds.emplace_back(word.substr(0, colon),
                         kind_of(word.substr(colon + 1)));
      named.insert(word.substr(0, colon));
      continue;
    }
    const size_t op = word.find_first_of(">~^+&!");
    const std::string ops = ">~^+&!";
    Use use{word.substr(0, op), word.substr(op + 1),
            static_cast<UseSection>(ops.find(word[op])), at + 1};
    named.insert(use.from);
    named.insert(use.to);
    uses.push_back(use);
  }
  for (const std::string& name : named) {
    UnitKind kind = UnitKind::unit;
    for (const auto& [unit, declared] : kinds) {
      if (unit == name) kind = declared;
    }
    UnitId id = builder.Unit(name);
    if (kind != UnitKind::external) {
      builder.Declare(id, kind, builder.File(FoldedName(name) + ".pas"));
    }
  }
  for (const Use& use : uses) {
    builder.Use(builder.Unit(use.from), builder.Unit(use.to), use.section,
                builder.File(FoldedName(use.from) + ".pas"), use.line);
  }
  return std::move(builder).Build();
}

// A small deterministic generator (SplitMix64), the same on every platform.
struct Random {
  uint64_t state;
  uint64_t Next() {
    uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  uint32_t Below(uint32_t bound) {
    return static_cast<uint32_t>(Next() % bound);
  }
};

// A random graph of up to `max_units` units with about `uses_per_unit`
// uses each, mostly interface and implementation uses, some self-uses and
// parallel uses, units declared in a random order.
inline UnitGraph RandomGraph(uint64_t seed, uint32_t max_units,
                             uint32_t uses_per_unit) {
  Random random{seed};
  const uint32_t units = 1 + random.Below(max_units);
  const uint32_t uses = random.Below(uses_per_unit * units + 1);
  GraphBuilder builder;
  std::vector<std::string> names;
  for (uint32_t at = 0; at < units; ++at)
    names.push_back("U" + std::to_string(at));
  for (uint32_t at = units; at > 1; --at) {
    std::swap(names[at - 1], names[random.Below(at)]);
  }
  std::vector<UnitId> ids;
  for (const std::string& name : names) {
    ids.push_back(builder.Unit(name));
    if (random.Below(8) != 0) {
      builder.Declare(ids.back(),
                      random.Below(6) == 0 ? UnitKind::program : UnitKind::unit,
                      builder.File(name + ".pas"));
    }
  }
  for (uint32_t at = 0; at < uses; ++at) {
    const uint32_t pick = random.Below(10);
    const UseSection section = pick < 5   ? UseSection::interface_
                               : pick < 9 ? UseSection::implementation
                                          : UseSection::program_uses;
    builder.Use(ids[random.Below(units)], ids[random.Below(units)], section, 0,
                at + 1);
  }
  return std::move(builder).Build();
}

inline constexpr uint32_t kFar = UINT32_MAX / 4;

// dist[a][b]: the fewest uses (at least one) of the sections in `mask`
// leading from a to b, or kFar. dist[a][a] is the shortest cycle through a.
inline std::vector<std::vector<uint32_t>> Distances(const UnitGraph& graph,
                                                    SectionMask mask) {
  const size_t n = graph.UnitCount();
  std::vector<std::vector<uint32_t>> dist(n, std::vector<uint32_t>(n, kFar));
  for (const UseEdge& edge : graph.edges) {
    if (mask & SectionBit(edge.section)) dist[edge.from][edge.to] = 1;
  }
  for (size_t k = 0; k < n; ++k) {
    for (size_t i = 0; i < n; ++i) {
      for (size_t j = 0; j < n; ++j) {
        dist[i][j] = std::min(dist[i][j], dist[i][k] + dist[k][j]);
      }
    }
  }
  return dist;
}

inline bool SameComponent(const std::vector<std::vector<uint32_t>>& dist,
                          size_t a, size_t b) {
  return a == b || (dist[a][b] < kFar && dist[b][a] < kFar);
}

// The units of a's component, ascending.
inline std::vector<UnitId> ComponentOf(
    const std::vector<std::vector<uint32_t>>& dist, size_t a) {
  std::vector<UnitId> units;
  for (size_t b = 0; b < dist.size(); ++b) {
    if (SameComponent(dist, a, b)) units.push_back(static_cast<UnitId>(b));
  }
  return units;
}

// The shortest cycle among `units` (a component), in uses, or kFar.
inline uint32_t Girth(const std::vector<std::vector<uint32_t>>& dist,
                      const std::vector<UnitId>& units) {
  uint32_t best = kFar;
  for (UnitId unit : units) best = std::min(best, dist[unit][unit]);
  return best;
}

// True when `cycle` is a simple cycle of uses of sections in `mask` that
// starts at its smallest unit.
inline bool IsCycle(const UnitGraph& graph, const std::vector<EdgeId>& cycle,
                    SectionMask mask) {
  if (cycle.empty()) return false;
  std::set<UnitId> seen;
  for (size_t at = 0; at < cycle.size(); ++at) {
    const UseEdge& edge = graph.edges[cycle[at]];
    const UseEdge& next = graph.edges[cycle[(at + 1) % cycle.size()]];
    if (edge.to != next.from || (mask & SectionBit(edge.section)) == 0) {
      return false;
    }
    if (!seen.insert(edge.from).second) return false;
  }
  return *seen.begin() == graph.edges[cycle[0]].from;
}

// Whether the uses among `units`, less those in `removed`, hold a cycle.
inline bool HasCycleWithout(const UnitGraph& graph,
                            const std::vector<UnitId>& units,
                            const std::vector<EdgeId>& removed) {
  const size_t n = graph.UnitCount();
  std::set<UnitId> inside(units.begin(), units.end());
  std::set<EdgeId> cut(removed.begin(), removed.end());
  std::vector<std::vector<uint8_t>> reach(n, std::vector<uint8_t>(n, 0));
  for (EdgeId at = 0; at < graph.edges.size(); ++at) {
    const UseEdge& edge = graph.edges[at];
    if (cut.count(at) || !inside.count(edge.from) || !inside.count(edge.to)) {
      continue;
    }
    reach[edge.from][edge.to] = 1;
  }
  for (size_t k = 0; k < n; ++k) {
    for (size_t i = 0; i < n; ++i) {
      for (size_t j = 0; j < n; ++j) {
        if (reach[i][k] && reach[k][j]) reach[i][j] = 1;
      }
    }
  }
  for (UnitId unit : units) {
    if (reach[unit][unit]) return true;
  }
  return false;
}

// The longest chain of uses below `unit` with each component taken as
// one step, by trying every path between components.
inline uint32_t LongestChain(const UnitGraph& graph,
                             const std::vector<std::vector<uint32_t>>& dist,
                             UnitId unit) {
  uint32_t longest = 0;
  for (UnitId member : ComponentOf(dist, unit)) {
    for (const UseEdge& edge : graph.UsesOf(member)) {
      if (SameComponent(dist, unit, edge.to)) continue;
      longest = std::max(longest, 1 + LongestChain(graph, dist, edge.to));
    }
  }
  return longest;
}

}  // namespace graph_model
