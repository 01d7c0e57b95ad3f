// The drawn units and their pairs: a user's uses come grouped by the unit
// used, so each pair is one run of its edges.
#include "report/drawn_units.h"

#include <span>

DrawnUnits DrawnUnitsOf(const ReportInput& input, const UnitGraph& graph) {
  DrawnUnits drawn{graph, input.internal, nullptr};
  if (input.analysis != nullptr && !input.analysis->drawn.empty()) {
    drawn.limited = &input.analysis->drawn;
  }
  return drawn;
}

void EachDrawnUse(const DrawnUnits& drawn,
                  const std::function<void(UnitId, UnitId, bool)>& edge,
                  const std::function<void()>& user_done) {
  const UnitGraph& graph = drawn.graph;
  for (UnitId unit = 0; unit < graph.UnitCount(); ++unit) {
    if (!drawn(unit)) continue;
    std::span<const UseEdge> uses = graph.UsesOf(unit);
    for (size_t at = 0; at < uses.size();) {
      UnitId used = uses[at].to;
      bool implementation_only = true;
      for (; at < uses.size() && uses[at].to == used; ++at) {
        if (uses[at].section != UseSection::implementation) {
          implementation_only = false;
        }
      }
      if (drawn(used)) edge(unit, used, implementation_only);
    }
    user_done();
  }
}
