// Tarjan's algorithm with an explicit stack of frames in place of
// recursion: each frame is a unit and the next of its uses to follow.
#include "graph/components.h"

#include <algorithm>

namespace {

struct Frame {
  UnitId unit;
  uint32_t next_edge;
};

}  // namespace

Components StronglyConnected(const UnitGraph& graph, SectionMask mask) {
  const size_t unit_count = graph.UnitCount();
  Components result;
  result.of.assign(unit_count, kNoId);
  // Per unit, side by side: its order of discovery (kNoId: not yet, kPlaced:
  // in a component, no longer on the stack) and the lowest order it reaches.
  constexpr uint32_t kPlaced = kNoId - 1;
  struct Visit {
    uint32_t index = kNoId;
    uint32_t low = 0;
  };
  std::vector<Visit> visit(unit_count);
  std::vector<UnitId> stack;  // discovered units not yet in a component
  std::vector<Frame> frames;
  uint32_t discovered = 0;
  uint32_t component_count = 0;

  auto discover = [&](UnitId unit) {
    visit[unit].index = visit[unit].low = discovered++;
    stack.push_back(unit);
    frames.push_back(Frame{unit, graph.out_begin[unit]});
    // The used units' records are looked at one by one, each after a
    // branch on the last: ask for all of them at once.
    for (const UseEdge& edge : graph.UsesOf(unit)) {
      __builtin_prefetch(&visit[edge.to]);
    }
  };

  for (UnitId root = 0; root < unit_count; ++root) {
    if (visit[root].index != kNoId) continue;
    discover(root);
    while (!frames.empty()) {
      const UnitId unit = frames.back().unit;
      if (frames.back().next_edge < graph.out_begin[unit + 1]) {
        const UseEdge& edge = graph.edges[frames.back().next_edge++];
        if ((mask & SectionBit(edge.section)) == 0) continue;
        const Visit& used = visit[edge.to];
        if (used.index == kNoId) {
          discover(edge.to);
        } else if (used.index != kPlaced) {  // still on the stack
          visit[unit].low = std::min(visit[unit].low, used.index);
        }
        continue;
      }
      frames.pop_back();
      if (!frames.empty()) {
        Visit& caller = visit[frames.back().unit];
        caller.low = std::min(caller.low, visit[unit].low);
      }
      if (visit[unit].low != visit[unit].index) continue;
      UnitId member;
      do {
        member = stack.back();
        stack.pop_back();
        result.of[member] = component_count;
        visit[member].index = kPlaced;
      } while (member != unit);
      ++component_count;
    }
  }

  result.begin.assign(component_count + 1, 0);
  for (uint32_t component : result.of) ++result.begin[component + 1];
  for (uint32_t at = 0; at < component_count; ++at) {
    result.begin[at + 1] += result.begin[at];
  }
  result.members.resize(unit_count);
  result.position.resize(unit_count);
  std::vector<uint32_t> next(result.begin.begin(), result.begin.end() - 1);
  for (UnitId unit = 0; unit < unit_count; ++unit) {
    const uint32_t component = result.of[unit];
    result.position[unit] = next[component] - result.begin[component];
    result.members[next[component]++] = unit;
  }
  result.cyclic.assign(component_count, 0);
  for (uint32_t at = 0; at < component_count; ++at) {
    if (result.begin[at + 1] - result.begin[at] > 1) result.cyclic[at] = 1;
  }
  for (const UseEdge& edge : graph.edges) {
    if (edge.from == edge.to && (mask & SectionBit(edge.section)) != 0) {
      result.cyclic[result.of[edge.from]] = 1;
    }
  }
  return result;
}
