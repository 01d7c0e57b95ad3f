// The uses graph as a Graphviz digraph: a node for each file read and for
// each name, an edge from each file to every unit and include it uses.
// Node identifiers are numbers and every label is a quoted, escaped, valid
// UTF-8 string, so the graph is valid whatever the names hold.
#pragma once

#include "report/report_input.h"
#include "report/report_sink.h"

// Writes the whole graph, also when it holds no name.
void WriteDotReport(const ReportInput& input, ReportSink& sink);
