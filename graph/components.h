// The strongly connected components of the unit graph, or of the part of it
// that the uses of some sections make: units that use each other, directly
// or through others, fall in one component.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "graph/unit_graph.h"

struct Components {
  std::vector<uint32_t> of;        // each unit's component
  std::vector<uint32_t> begin;     // where each component's members start
  std::vector<UnitId> members;     // each component's units, ascending
  std::vector<uint32_t> position;  // each unit's place among its members
  // Per component: it holds a cycle (more than one unit, or a unit that
  // uses itself).
  std::vector<uint8_t> cyclic;

  size_t Count() const { return cyclic.size(); }
  std::span<const UnitId> MembersOf(uint32_t component) const {
    return {members.data() + begin[component],
            members.data() + begin[component + 1]};
  }
};

// The components of the graph made by the uses of the sections in `mask`,
// in linear time and without recursion (a chain of any length is fine).
// Components are numbered so that every such use leads from a component to
// itself or to one with a smaller number: used units come first.
Components StronglyConnected(const UnitGraph& graph,
                             SectionMask mask = kAllSections);
