// The shortest cycle in three steps, each cheaper than the next: a unit that
// uses itself, two units that use each other (one pass over the users of
// each unit), then a breadth-first search from each unit in ascending order
// that visits only units above it, so that each cycle is found from its
// smallest unit, and stops at the length of the best cycle so far.
#include "graph/shortest_cycle.h"

#include <algorithm>

namespace {

struct Search {
  const UnitGraph& graph;
  const Components& components;
  uint32_t component;
  SectionMask mask;
  CycleSearchSpace& space;

  bool Follows(const UseEdge& edge) const {
    return (mask & SectionBit(edge.section)) != 0 &&
           components.of[edge.from] == component &&
           components.of[edge.to] == component;
  }

  EdgeId SelfUse() const {
    for (UnitId unit : components.MembersOf(component)) {
      for (EdgeId at = graph.out_begin[unit]; at < graph.out_begin[unit + 1];
           ++at) {
        if (graph.edges[at].to == unit && Follows(graph.edges[at])) return at;
      }
    }
    return kNoId;
  }

  // Two units that use each other, the smaller first; counts the uses
  // followed into `uses`.
  std::vector<EdgeId> MutualUse(uint64_t& uses) {
    for (UnitId unit : components.MembersOf(component)) {
      const uint32_t round = ++space.round;
      for (const IncomingUse& use : graph.UsersOf(unit)) {
        if (space.stamp[use.from] == round ||
            !Follows(UseEdge{use.from, unit, use.section})) {
          continue;
        }
        space.stamp[use.from] = round;
        space.parent[use.from] = use.edge;
      }
      for (EdgeId at = graph.out_begin[unit]; at < graph.out_begin[unit + 1];
           ++at) {
        const UseEdge& edge = graph.edges[at];
        if (!Follows(edge)) continue;
        ++uses;
        if (edge.to != unit && space.stamp[edge.to] == round) {
          return {at, space.parent[edge.to]};
        }
      }
    }
    return {};
  }

  // The shortest cycle through `start` over units not below it, if shorter
  // than `best` uses; adds the uses it looks at to `spent`.
  std::vector<EdgeId> Through(UnitId start, size_t best, uint64_t& spent) {
    const uint32_t round = ++space.round;
    space.stamp[start] = round;
    space.dist[start] = 0;
    space.queue.assign(1, start);
    for (size_t head = 0; head < space.queue.size(); ++head) {
      const UnitId unit = space.queue[head];
      if (space.dist[unit] + size_t{1} >= best) break;
      for (EdgeId at = graph.out_begin[unit]; at < graph.out_begin[unit + 1];
           ++at) {
        ++spent;
        const UseEdge& edge = graph.edges[at];
        if (edge.to < start || !Follows(edge)) continue;
        if (edge.to == start) {
          std::vector<EdgeId> cycle{at};
          for (UnitId back = unit; back != start;
               back = graph.edges[space.parent[back]].from) {
            cycle.push_back(space.parent[back]);
          }
          std::reverse(cycle.begin(), cycle.end());
          return cycle;
        }
        if (space.stamp[edge.to] == round) continue;
        space.stamp[edge.to] = round;
        space.dist[edge.to] = space.dist[unit] + 1;
        space.parent[edge.to] = at;
        space.queue.push_back(edge.to);
      }
    }
    return {};
  }
};

}  // namespace

FoundCycle ShortestCycle(const UnitGraph& graph, const Components& components,
                         uint32_t component, SectionMask mask,
                         CycleSearchSpace& space) {
  Search search{graph, components, component, mask, space};
  FoundCycle found;
  if (EdgeId self = search.SelfUse(); self != kNoId) {
    found.edges.push_back(self);
    return found;
  }
  uint64_t uses = 0;
  found.edges = search.MutualUse(uses);
  if (!found.edges.empty()) return found;

  // No cycle is shorter than three uses now; the first search, from the
  // component's smallest unit, always finds one.
  const uint64_t budget = kCycleSearchFloor + kCycleSearchPerUse * uses;
  uint64_t spent = 0;
  for (UnitId start : components.MembersOf(component)) {
    if (found.edges.size() == 3) break;
    if (!found.edges.empty() && spent > budget) {
      found.shortest = false;
      break;
    }
    size_t best = found.edges.empty() ? SIZE_MAX : found.edges.size();
    std::vector<EdgeId> cycle = search.Through(start, best, spent);
    if (!cycle.empty()) found.edges = std::move(cycle);
  }
  return found;
}
