// The unit graph as a Graphviz digraph: a node for each unit, program,
// library and package of the read files, labelled with its name, the file
// that declares it in its tooltip, in a cluster for its file's directory
// when the units lie in more than one; an edge for each unit used,
// dashed when every use of it stands in the implementation; the units
// that no read file declares in one grey style, or left out with
// `internal`. Programs and libraries are boxes, packages folders, units
// ellipses. Includes are not drawn. Node identifiers are numbers and
// every label is quoted and escaped, so any name makes a valid graph.
#pragma once

#include "report/report_input.h"
#include "report/report_sink.h"

// Writes the whole graph, also when it has no node.
void WriteUnitDotReport(const ReportInput& input, ReportSink& sink);
