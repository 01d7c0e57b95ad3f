// The input's graph and analysis, which every form of an analysis starts
// from, empty when the run has none.
#include "report/graph_analysis.h"

#include "report/report_input.h"

const UnitGraph& GraphOf(const ReportInput& input) {
  static const UnitGraph kNoGraph;
  return input.project ? input.project->graph : kNoGraph;
}

const GraphAnalysis& AnalysisOf(const ReportInput& input) {
  static const GraphAnalysis kNoAnalysis;
  return input.analysis ? *input.analysis : kNoAnalysis;
}
