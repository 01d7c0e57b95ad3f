// Writing the cycles found, component by component.
#include "report/cycles_report.h"

#include <string>

#include "graph/rule_check.h"
#include "report/use_lines.h"

namespace {

// Appends one component's text to `out`. An interface cycle is preferred even when the component's
// shortest cycle is shorter; the cycle and its proven flag are chosen by the same test, so the
// note about an incomplete search speaks of the cycle shown.
void Component(std::string& out, const UnitGraph& graph,
               const CyclicComponent& component) {
  bool interface = component.HasInterfaceCycle();
  const std::vector<EdgeId>& cycle =
      interface ? component.interface_cycle : component.shortest_cycle;
  bool proven =
      interface ? component.interface_proven : component.shortest_proven;
  out += interface ? "interface cycle (the compilers reject it): "
                   : "implementation cycle: ";
  out += ShownText(CycleSubject(graph, cycle));
  out += '\n';
  AppendUseLines(out, graph, cycle, "  ");
  if (!proven) {
    out += "  (the shortest of the cycles searched: the component is too "
           "large to search them all)\n";
  }
  // A cycle has as many uses as units: A -> B -> A is two of each. A component of two units
  // therefore ends here, while a third unit outside the cycle brings the uses to remove.
  if (component.units.size() > cycle.size()) {
    size_t cut = component.break_set.size();
    out += "  the component holds " + std::to_string(component.units.size()) +
           " units; removing " + (cut == 1 ? "this use" : "these " +
           std::to_string(cut) + " uses") +
           " breaks all of its cycles (a heuristic's choice, not always the "
           "fewest):\n";
    AppendUseLines(out, graph, component.break_set, "    ");
  }
  out += '\n';
}

}  // namespace

void WriteCyclesReport(const ReportInput& input, ReportSink& sink) {
  ChunkedText out{sink, ""};
  const GraphAnalysis& analysis = AnalysisOf(input);
  const UnitGraph& graph = GraphOf(input);
  // Counts components, not cycles: one that holds several interface cycles adds 1. It is a part of
  // the total, as in "3 components with cycles (1 with an interface cycle)".
  size_t interface = 0;
  for (const CyclicComponent& component : analysis.cycles) {
    Component(out.text, graph, component);
    if (component.HasInterfaceCycle()) ++interface;
    HandOnFullChunk(out);
  }
  size_t count = analysis.cycles.size();
  if (count == 0) {
    out.text += "no cycles\n";
  } else {
    out.text += std::to_string(count) +
                (count == 1 ? " component" : " components") +
                " with cycles (" + std::to_string(interface) +
                " with an interface cycle)\n";
  }
  HandOnRest(out);
}
