// The views, each one pass over the units or the uses they touch.
#include "graph/views.h"

#include <algorithm>

namespace {

// Marks in `seen` the units within `depth` uses of `center`, following
// each unit's uses (forwards) or its users (backwards).
void MarkWithin(const UnitGraph& graph, UnitId center, uint32_t depth,
                bool forwards, std::vector<uint8_t>& seen) {
  // Distances belong to this one walk, and kNoId means not reached. Testing `seen` instead would
  // let marks from an earlier walk block this one.
  std::vector<uint32_t> distance(graph.UnitCount(), kNoId);
  std::vector<UnitId> queue{center};
  distance[center] = 0;
  // Indexed because visit appends to the queue, which may move its storage.
  for (size_t head = 0; head < queue.size(); ++head) {
    const UnitId unit = queue[head];
    seen[unit] = 1;
    // Units at the limit are marked but not followed, so depth 0 marks the center alone.
    if (distance[unit] == depth) continue;
    auto visit = [&](UnitId next) {
      if (distance[next] != kNoId) return;
      distance[next] = distance[unit] + 1;
      queue.push_back(next);
    };
    if (forwards) {
      for (const UseEdge& edge : graph.UsesOf(unit)) visit(edge.to);
    } else {
      for (const IncomingUse& use : graph.UsersOf(unit)) visit(use.from);
    }
  }
}

}  // namespace

std::vector<UnitId> UnitsInCycles(const Components& components) {
  std::vector<UnitId> units;
  for (UnitId unit = 0; unit < components.of.size(); ++unit) {
    if (components.cyclic[components.of[unit]]) units.push_back(unit);
  }
  return units;
}

std::vector<UnitId> UnitsNear(const UnitGraph& graph, UnitId center,
                              uint32_t depth) {
  std::vector<uint8_t> seen(graph.UnitCount(), 0);
  // Two separate walks keep siblings out: with U>X and U>Y, X reaches U backwards but never turns
  // forwards to Y.
  MarkWithin(graph, center, depth, true, seen);
  MarkWithin(graph, center, depth, false, seen);
  std::vector<UnitId> units;
  for (UnitId unit = 0; unit < seen.size(); ++unit) {
    if (seen[unit]) units.push_back(unit);
  }
  return units;
}

std::vector<EdgeId> UsesAmong(const UnitGraph& graph,
                              std::span<const UnitId> units) {
  std::vector<uint8_t> chosen(graph.UnitCount(), 0);
  for (UnitId unit : units) chosen[unit] = 1;
  std::vector<EdgeId> uses;
  for (UnitId unit : units) {
    // A unit's uses lie between its entry and the next, so ascending units give edge order, and a
    // unit listed twice would repeat its uses.
    for (EdgeId at = graph.out_begin[unit]; at < graph.out_begin[unit + 1];
         ++at) {
      if (chosen[graph.edges[at].to]) uses.push_back(at);
    }
  }
  return uses;
}
