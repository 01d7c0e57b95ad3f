// Figures for each unit: how many units it uses and how many use it, by
// section, and how deep the chain of uses below it goes.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "graph/components.h"
#include "graph/unit_graph.h"

struct UnitMetrics {
  // Distinct units used, and distinct users, in each section (indexed by
  // UseSection): two uses of one unit in one section count once.
  std::array<uint32_t, kSectionCount> fan_out{};
  std::array<uint32_t, kSectionCount> fan_in{};
  uint32_t fan_out_units = 0;  // distinct units used in any section
  uint32_t fan_in_units = 0;   // distinct users in any section
  // The longest chain of uses below the unit, in uses, with the units of a
  // cycle taken as one: 0 for a unit that uses nothing (or only units of
  // its own cycle), 1 + the deepest used unit otherwise.
  uint32_t depth = 0;
};

// The figures of every unit, by unit id; `components` over all sections.
std::vector<UnitMetrics> ComputeMetrics(const UnitGraph& graph,
                                        const Components& components);
