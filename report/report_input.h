// What a report form is given besides its sink: the reading, and for the
// forms that show the unit graph, the run's facts, its graph and how to
// show them.
#pragma once

#include <span>
#include <string>

#include "graph/project_graph.h"
#include "graph/source_facts.h"
#include "report/graph_analysis.h"
#include "store/reading.h"

struct ReportInput {
  Reading reading = Reading::classic;
  // For the forms of the unit graph (ReportForm::unit_graph); nullptr for
  // the others.
  const SourceFacts* facts = nullptr;
  const ProjectGraph* project = nullptr;
  // The name patterns the run leaves out, which a form that lists the
  // facts file by file leaves out too.
  std::span<const std::string> excludes;
  // A drawing leaves the units that no read file declares out.
  bool internal = false;
  // What the analyses found, for their reports and for a drawing of some
  // units only; nullptr when none ran.
  const GraphAnalysis* analysis = nullptr;
};
