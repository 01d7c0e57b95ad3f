// What the analyses of the unit graph found, for the reports that show
// them: the cycles, the chains of --why, the users of --impact, the rule
// check with its baseline, and the units a drawing is limited to. The
// driver fills it; each report of an analysis writes its part.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "graph/baseline.h"
#include "graph/cycles.h"
#include "graph/metrics.h"
#include "graph/paths.h"
#include "graph/rules.h"
#include "graph/unit_graph.h"

struct GraphAnalysis {
  std::vector<CyclicComponent> cycles;
  // --why and --impact: the unit asked about, as the command line names
  // it, and the unit it is (kNoId: none of the graph).
  std::string asked;
  UnitId target = kNoId;
  // --why: the starts (--from, or the roots), one chain for each.
  std::vector<WhyPath> why;
  bool from_given = false;
  std::vector<ImpactEntry> impact;
  // --check: every violation of the rules, and with a baseline, which of
  // them it holds and which of its entries are stale.
  std::vector<Violation> violations;
  bool with_baseline = false;
  std::string baseline_file;
  std::vector<BaselineKey> baseline;
  std::vector<uint32_t> baseline_lines;  // each entry's line in its file
  BaselineComparison compared;
  // --write-baseline: the file the violations were recorded in.
  std::string written_baseline;
  // By unit: its fans and depth, for the JSON and --units; empty when not
  // computed.
  std::vector<UnitMetrics> metrics;
  // By unit: whether a drawing shows it; empty: every unit.
  std::vector<uint8_t> drawn;
};

struct ReportInput;
// The input's graph and analysis, or empty ones when it has none, for the
// forms that write them.
const UnitGraph& GraphOf(const ReportInput& input);
const GraphAnalysis& AnalysisOf(const ReportInput& input);
