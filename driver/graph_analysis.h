// The analyses of the unit graph that the options ask for, run on the
// graph of the run once it is built, and the exit status they give.
#pragma once

#include "driver/options.h"
#include "graph/project_graph.h"
#include "report/graph_analysis.h"

// Fills what the report picked by the options needs (--cycles, --why,
// --impact, --check), and the units of a limited drawing (--only-cycles,
// --focus). `analysis` may hold a baseline already (--baseline).
void AnalyzeGraph(const Options& options, const ProjectGraph& project,
                  GraphAnalysis& analysis);

// 1 when what was found fails the run: a cycle of the --fail-on level, a
// --why that reaches nothing (or names no unit), an --impact or --focus
// that names no unit, a violation that no baseline holds; else 0.
int AnalysisStatus(const Options& options, const GraphAnalysis& analysis);
