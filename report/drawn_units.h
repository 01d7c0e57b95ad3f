// What a drawing of the unit graph shows: the units that --internal,
// --only-cycles and --focus leave, and one edge for each pair of them
// where one uses the other, dashed or dotted when every use of the pair
// stands in the implementation. Shared by the Graphviz and the Mermaid
// drawings.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "graph/unit_graph.h"
#include "report/report_input.h"

struct DrawnUnits {
  const UnitGraph& graph;
  bool internal = false;  // units that no read file declares left out
  const std::vector<uint8_t>* limited = nullptr;  // by unit; nullptr: all

  bool operator()(UnitId unit) const {
    if (limited != nullptr && !(*limited)[unit]) return false;
    return !internal || graph.units[unit].kind != UnitKind::external;
  }
};

// The units the input's drawing shows, of `graph` (the input's graph).
DrawnUnits DrawnUnitsOf(const ReportInput& input, const UnitGraph& graph);

// For each drawn unit in unit order, each unit it uses that is drawn, in
// edge order, once: `edge(user, used, implementation_only)`. After each
// user's edges, `user_done()`.
void EachDrawnUse(const DrawnUnits& drawn,
                  const std::function<void(UnitId, UnitId, bool)>& edge,
                  const std::function<void()>& user_done);
