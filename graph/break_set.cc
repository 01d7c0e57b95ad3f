// The ordering: repeatedly take every unit that uses none of the remaining
// ones to the back, every unit that no remaining one uses to the front, and
// else the unit whose remaining uses most exceed its remaining users to
// the front. The uses that run backwards in that order are the set. Units
// wait in lists by class (sink, source, or by uses minus users), so the
// whole ordering takes time linear in the component's uses.
#include "graph/break_set.h"

#include <algorithm>

namespace {

constexpr uint32_t kSinks = 0;
constexpr uint32_t kSources = 1;
constexpr uint32_t kFirstBalance = 2;  // then one list for each balance

struct Ordering {
  const UnitGraph& graph;
  const Components& components;
  uint32_t component;
  SectionMask mask;
  std::span<const UnitId> members;
  std::vector<int64_t> uses{}, users{};  // remaining, per member
  std::vector<uint32_t> list_of{}, next{}, prev{};
  std::vector<uint32_t> head{};
  std::vector<uint8_t> removed{};
  uint32_t balance_offset = 0;
  uint32_t top_list = kFirstBalance;  // no balance list above it is filled

  // A use between two distinct units of the component, of a section in mask.
  bool Counts(const UseEdge& edge) const {
    return edge.from != edge.to && (mask & SectionBit(edge.section)) != 0 &&
           components.of[edge.from] == component &&
           components.of[edge.to] == component;
  }
  uint32_t Local(UnitId unit) const { return components.position[unit]; }

  uint32_t ListFor(uint32_t at) const {
    if (uses[at] == 0) return kSinks;
    if (users[at] == 0) return kSources;
    return kFirstBalance +
           static_cast<uint32_t>(uses[at] - users[at] + balance_offset);
  }
  void Unlink(uint32_t at) {
    if (prev[at] != kNoId) next[prev[at]] = next[at];
    else head[list_of[at]] = next[at];
    if (next[at] != kNoId) prev[next[at]] = prev[at];
  }
  void Link(uint32_t at, uint32_t list) {
    list_of[at] = list;
    prev[at] = kNoId;
    next[at] = head[list];
    if (head[list] != kNoId) prev[head[list]] = at;
    head[list] = at;
    top_list = std::max(top_list, list);
  }
  void Relist(uint32_t at) {
    uint32_t list = ListFor(at);
    if (list == list_of[at]) return;
    Unlink(at);
    Link(at, list);
  }
  void Remove(uint32_t at) {
    Unlink(at);
    removed[at] = 1;
    const UnitId unit = members[at];
    for (EdgeId id : graph.UsersOf(unit)) {
      const UseEdge& edge = graph.edges[id];
      if (!Counts(edge) || removed[Local(edge.from)]) continue;
      --uses[Local(edge.from)];
      Relist(Local(edge.from));
    }
    for (const UseEdge& edge : graph.UsesOf(unit)) {
      if (!Counts(edge) || removed[Local(edge.to)]) continue;
      --users[Local(edge.to)];
      Relist(Local(edge.to));
    }
  }

  // Each member's place in the order.
  std::vector<uint32_t> Places() {
    const size_t size = members.size();
    uses.assign(size, 0);
    users.assign(size, 0);
    uint64_t counted = 0;
    for (UnitId unit : members) {
      for (const UseEdge& edge : graph.UsesOf(unit)) {
        if (!Counts(edge)) continue;
        ++uses[Local(edge.from)];
        ++users[Local(edge.to)];
        ++counted;
      }
    }
    balance_offset = static_cast<uint32_t>(counted);
    head.assign(kFirstBalance + 2 * counted + 1, kNoId);
    list_of.assign(size, 0);
    next.assign(size, kNoId);
    prev.assign(size, kNoId);
    removed.assign(size, 0);
    for (uint32_t at = 0; at < size; ++at) Link(at, ListFor(at));

    std::vector<uint32_t> front, back;
    size_t left = size;
    auto take = [&](uint32_t at, std::vector<uint32_t>& side) {
      Remove(at);
      side.push_back(at);
      --left;
    };
    while (left > 0) {
      while (head[kSinks] != kNoId) take(head[kSinks], back);
      while (head[kSources] != kNoId) take(head[kSources], front);
      if (left == 0 || head[kSinks] != kNoId) continue;
      while (head[top_list] == kNoId) --top_list;
      take(head[top_list], front);
    }
    std::vector<uint32_t> place(size);
    uint32_t rank = 0;
    for (uint32_t at : front) place[at] = rank++;
    for (auto at = back.rbegin(); at != back.rend(); ++at) place[*at] = rank++;
    return place;
  }
};

}  // namespace

std::vector<EdgeId> CycleBreakingUses(const UnitGraph& graph,
                                      const Components& components,
                                      uint32_t component, SectionMask mask) {
  Ordering ordering{graph, components, component, mask,
                    components.MembersOf(component)};
  const std::vector<uint32_t> place = ordering.Places();
  std::vector<EdgeId> cut;
  for (UnitId unit : ordering.members) {
    for (EdgeId at = graph.out_begin[unit]; at < graph.out_begin[unit + 1];
         ++at) {
      const UseEdge& edge = graph.edges[at];
      if ((mask & SectionBit(edge.section)) == 0 ||
          components.of[edge.to] != component) {
        continue;
      }
      if (place[components.position[edge.from]] >=
          place[components.position[edge.to]]) {
        cut.push_back(at);
      }
    }
  }
  return cut;
}
