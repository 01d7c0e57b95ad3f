// The unit graph as a Mermaid flowchart, which GitHub and GitLab draw in
// Markdown: a node for each unit drawn (as the Graphviz drawing chooses
// them), labelled with its name, programs and libraries as subroutine
// boxes, packages as stadiums, the units that no read file declares in a
// grey class; an edge for each unit used, dotted (-.->) when every use of
// it stands in the implementation:
//
//   flowchart LR
//     u0["App"]
//     u1[["Main"]]
//     u1 --> u0
//     u0 -.-> u2
//
// Node identifiers are numbers and every label is quoted with each
// character outside letters, digits, blank, '.', '_' and '-' written as
// an entity (#46; style, its code point), bytes that are not UTF-8 as the
// characters of code page 437, so any name gives a valid diagram.
#pragma once

#include "report/report_input.h"
#include "report/report_sink.h"

// Writes the whole diagram, also when it has no node.
void WriteMermaidReport(const ReportInput& input, ReportSink& sink);
