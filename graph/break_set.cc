// The ordering: repeatedly take every unit that uses none of the remaining
// ones to the back, every unit that no remaining one uses to the front, and
// else the unit whose remaining uses most exceed its remaining users to
// the front. The uses that run backwards in that order are the set. Then
// each of them is given back when the component stays acyclic with it (no
// chain of kept uses leads from its unit back to its user), so that no use
// of the set is needless; those searches share a budget linear in the
// component's uses, and what is left when it runs out stays in the set.
//
// The component's uses are first copied into adjacency arrays of its own,
// numbered by place among its members, and each unit's counts and list
// links kept in one record, so that the ordering touches one small record
// per step. Units wait in lists by class (sink, source, or by uses minus
// users), so the whole ordering takes time linear in the component's uses.
#include "graph/break_set.h"

#include <algorithm>

namespace {

constexpr uint32_t kSinks = 0;
constexpr uint32_t kSources = 1;
constexpr uint32_t kFirstBalance = 2;  // then one list for each balance
constexpr uint32_t kRemoved = UINT32_MAX;

// The component's uses between distinct units, both ways, by local number.
struct LocalGraph {
  std::vector<uint32_t> out_begin, out, in_begin, in;
  std::vector<EdgeId> edge;  // the graph's use of each entry of `out`
};

LocalGraph LocalUses(const UnitGraph& graph, const Components& components,
                     uint32_t component, SectionMask mask) {
  std::span<const UnitId> members = components.MembersOf(component);
  LocalGraph local;
  local.out_begin.push_back(0);
  local.in_begin.assign(members.size() + 1, 0);
  for (UnitId unit : members) {
    for (const UseEdge& edge : graph.UsesOf(unit)) {
      if (edge.to == unit || (mask & SectionBit(edge.section)) == 0 ||
          components.of[edge.to] != component) {
        continue;
      }
      const uint32_t to = components.position[edge.to];
      local.out.push_back(to);
      local.edge.push_back(static_cast<EdgeId>(&edge - graph.edges.data()));
      ++local.in_begin[to + 1];
    }
    local.out_begin.push_back(static_cast<uint32_t>(local.out.size()));
  }
  for (size_t at = 0; at < members.size(); ++at) {
    local.in_begin[at + 1] += local.in_begin[at];
  }
  local.in.resize(local.out.size());
  std::vector<uint32_t> next(local.in_begin.begin(), local.in_begin.end() - 1);
  for (uint32_t from = 0; from < members.size(); ++from) {
    for (uint32_t at = local.out_begin[from]; at < local.out_begin[from + 1];
         ++at) {
      local.in[next[local.out[at]]++] = from;
    }
  }
  return local;
}

struct Node {
  uint32_t uses = 0;   // remaining
  uint32_t users = 0;  // remaining
  uint32_t list = 0;   // kRemoved once placed
  uint32_t next = kNoId;
  uint32_t prev = kNoId;
};

struct Ordering {
  const LocalGraph& local;
  std::vector<Node> nodes{};
  std::vector<uint32_t> head{};
  uint32_t balance_offset = 0;
  uint32_t top_list = kFirstBalance;  // no balance list above it is filled

  uint32_t ListFor(const Node& node) const {
    if (node.uses == 0) return kSinks;
    if (node.users == 0) return kSources;
    return kFirstBalance + node.uses + balance_offset - node.users;
  }
  void Unlink(uint32_t at) {
    Node& node = nodes[at];
    if (node.prev != kNoId)
      nodes[node.prev].next = node.next;
    else
      head[node.list] = node.next;
    if (node.next != kNoId) nodes[node.next].prev = node.prev;
  }
  void Link(uint32_t at, uint32_t list) {
    Node& node = nodes[at];
    node.list = list;
    node.prev = kNoId;
    node.next = head[list];
    if (head[list] != kNoId) nodes[head[list]].prev = at;
    head[list] = at;
    top_list = std::max(top_list, list);
  }
  void Relist(uint32_t at) {
    uint32_t list = ListFor(nodes[at]);
    if (list == nodes[at].list) return;
    Unlink(at);
    Link(at, list);
  }
  void Remove(uint32_t at) {
    Unlink(at);
    nodes[at].list = kRemoved;
    for (uint32_t e = local.in_begin[at]; e < local.in_begin[at + 1]; ++e) {
      const uint32_t user = local.in[e];
      if (nodes[user].list == kRemoved) continue;
      --nodes[user].uses;
      Relist(user);
    }
    for (uint32_t e = local.out_begin[at]; e < local.out_begin[at + 1]; ++e) {
      const uint32_t used = local.out[e];
      if (nodes[used].list == kRemoved) continue;
      --nodes[used].users;
      Relist(used);
    }
  }

  // Each member's place in the order.
  std::vector<uint32_t> Places() {
    const uint32_t size = static_cast<uint32_t>(local.out_begin.size() - 1);
    nodes.assign(size, Node{});
    for (uint32_t at = 0; at < size; ++at) {
      nodes[at].uses = local.out_begin[at + 1] - local.out_begin[at];
      nodes[at].users = local.in_begin[at + 1] - local.in_begin[at];
    }
    balance_offset = static_cast<uint32_t>(local.out.size());
    head.assign(kFirstBalance + 2 * local.out.size() + 1, kNoId);
    for (uint32_t at = 0; at < size; ++at) Link(at, ListFor(nodes[at]));

    std::vector<uint32_t> front, back;
    uint32_t left = size;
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

// The budget of the searches that give uses back: a fixed floor plus so
// many steps per use of the component.
constexpr uint64_t kGiveBackFloor = uint64_t{1} << 20;
constexpr uint64_t kGiveBackPerUse = 4;

// Gives back each use that runs backwards in `place` (in the order of
// their users' places, latest first) when no chain of kept uses leads from
// its unit to its user. `kept` is by entry of local.out.
std::vector<uint8_t> GiveBack(const LocalGraph& local,
                              const std::vector<uint32_t>& place) {
  const auto size = static_cast<uint32_t>(local.out_begin.size() - 1);
  std::vector<uint8_t> kept(local.out.size(), 0);
  std::vector<std::pair<uint32_t, uint32_t>> back;  // (user, entry)
  for (uint32_t from = 0; from < size; ++from) {
    for (uint32_t e = local.out_begin[from]; e < local.out_begin[from + 1];
         ++e) {
      if (place[from] < place[local.out[e]]) {
        kept[e] = 1;
      } else {
        back.emplace_back(from, e);
      }
    }
  }
  std::stable_sort(back.begin(), back.end(),
                   [&](const auto& a, const auto& b) {
                     return place[a.first] > place[b.first];
                   });
  uint64_t budget = kGiveBackFloor + kGiveBackPerUse * local.out.size();
  std::vector<uint32_t> seen(size, 0);
  std::vector<uint32_t> queue;
  uint32_t round = 0;
  for (const auto& [user, entry] : back) {
    // Does a chain of kept uses lead from the unit used back to the user?
    const uint32_t start = local.out[entry];
    ++round;
    queue.assign(1, start);
    seen[start] = round;
    bool cycle = false;
    for (size_t head = 0; head < queue.size() && !cycle; ++head) {
      const uint32_t at = queue[head];
      for (uint32_t e = local.out_begin[at]; e < local.out_begin[at + 1]; ++e) {
        if (budget == 0) return kept;
        --budget;
        if (!kept[e]) continue;
        const uint32_t next = local.out[e];
        if (next == user) {
          cycle = true;
          break;
        }
        if (seen[next] == round) continue;
        seen[next] = round;
        queue.push_back(next);
      }
    }
    if (!cycle) kept[entry] = 1;
  }
  return kept;
}

}  // namespace

std::vector<EdgeId> CycleBreakingUses(const UnitGraph& graph,
                                      const Components& components,
                                      uint32_t component, SectionMask mask) {
  const LocalGraph local = LocalUses(graph, components, component, mask);
  Ordering ordering{local};
  const std::vector<uint32_t> place = ordering.Places();
  const std::vector<uint8_t> kept = GiveBack(local, place);
  // The self-uses, and the uses between distinct units not kept, in edge
  // order (the local entries are in edge order).
  std::vector<EdgeId> cut;
  size_t entry = 0;
  for (UnitId unit : components.MembersOf(component)) {
    for (EdgeId at = graph.out_begin[unit]; at < graph.out_begin[unit + 1];
         ++at) {
      const UseEdge& edge = graph.edges[at];
      if ((mask & SectionBit(edge.section)) == 0 ||
          components.of[edge.to] != component) {
        continue;
      }
      if (edge.to == unit) {
        cut.push_back(at);
      } else if (!kept[entry++]) {
        cut.push_back(at);
      }
    }
  }
  return cut;
}
