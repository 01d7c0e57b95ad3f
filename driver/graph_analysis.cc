// Running the analyses: the components once, then what the report needs.
#include "driver/graph_analysis.h"

#include "graph/components.h"
#include "graph/metrics.h"
#include "graph/rule_check.h"
#include "graph/views.h"
#include "report/paths_report.h"

namespace {

// Picks the graph analyses that the chosen format needs and later turns their results into an exit
// status. AnalyzeGraph fills the GraphAnalysis, and AnalysisStatus reads the same object, so it
// has to run second. A name that matches no unit is kept in the result with kNoId as target, and
// the status is derived from that. Cycles fail a run from the interface level unless the options
// set another.
CycleLevel FailLevel(const Options& options) {
  return options.fail_on.value_or(CycleLevel::interface_);
}

}  // namespace

void AnalyzeGraph(const Options& options, const ProjectGraph& project,
                  GraphAnalysis& analysis) {
  const UnitGraph& graph = project.graph;
  const std::string& format = options.format;
  bool cycles = format == "cycles" || format == "check";
  bool metrics = format == "json" || format == "units";
  Components components;
  // Metrics, cycles and the cycle-only drawing share this one result; for other requests it stays
  // empty and is not read.
  if (cycles || metrics || options.only_cycles) {
    components = StronglyConnected(graph);
  }
  if (metrics) analysis.metrics = ComputeMetrics(graph, components);
  if (cycles) analysis.cycles = FindCycles(graph, components);
  if (format == "why" || format == "impact") {
    analysis.asked = format == "why" ? options.why : options.impact;
    analysis.target = graph.Find(analysis.asked);
  }
  if (format == "why" && analysis.target != kNoId) {
    std::vector<UnitId> starts;
    analysis.from_given = !options.from.empty();
    for (const std::string& from : options.from) {
      UnitId start = graph.Find(from);
      if (start == kNoId) {
        // A start that is no unit reaches nothing: named as asked.
        analysis.asked = from;
        analysis.target = kNoId;
        return;
      }
      starts.push_back(start);
    }
    // Without given starts, the search begins at the root units.
    if (!analysis.from_given) starts = RootUnits(graph);
    analysis.why = Why(graph, analysis.target, starts);
  }
  if (format == "impact" && analysis.target != kNoId) {
    analysis.impact = Impact(graph, analysis.target);
  }
  if (format == "check") {
    // The rule check takes the cycles as input, which is why "check" also runs FindCycles above.
    analysis.violations = CheckRules(graph, options.rules, analysis.cycles);
    if (analysis.with_baseline) {
      analysis.compared =
          CompareWithBaseline(analysis.violations, analysis.baseline);
    }
  }
  if (options.only_cycles || !options.focus.empty()) {
    std::vector<UnitId> units;
    // The cycle drawing wins when a focus is given too.
    if (options.only_cycles) {
      units = UnitsInCycles(components);
    } else {
      analysis.asked = options.focus;
      analysis.target = graph.Find(options.focus);
      if (analysis.target != kNoId) {
        units = UnitsNear(graph, analysis.target, options.depth);
      }
    }
    // One flag per unit, indexed by its id; a focus that names no unit leaves them all 0.
    analysis.drawn.assign(graph.UnitCount(), 0);
    for (UnitId unit : units) analysis.drawn[unit] = 1;
  }
}

int AnalysisStatus(const Options& options, const GraphAnalysis& analysis) {
  const std::string& format = options.format;
  if (format == "cycles") {
    return CyclesFail(FailLevel(options), analysis.cycles) ? 1 : 0;
  }
  if (format == "why") return WhyReached(analysis) ? 0 : 1;
  if (format == "impact") return analysis.target == kNoId ? 1 : 0;
  if (format == "check") {
    // A run that writes a baseline succeeds whatever violations it found.
    if (!analysis.written_baseline.empty()) return 0;
    // With a baseline only fresh violations count: five found with two fresh still give 1, five
    // found with none fresh give 0.
    size_t fresh = analysis.with_baseline ? analysis.compared.fresh.size()
                                          : analysis.violations.size();
    return fresh > 0 ? 1 : 0;
  }
  if (!options.focus.empty() && analysis.target == kNoId) return 1;
  return 0;
}
