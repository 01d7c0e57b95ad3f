// The report of --cycles: each component of the unit graph that holds a
// cycle, largest first, with a cycle written edge by edge:
//
//   interface cycle (the compilers reject it): A -> B -> A
//     a.pas:3  A interface uses B
//     b.pas:3  B interface uses A
//   implementation cycle: C -> D -> C
//     c.pas:3  C interface uses D
//     d.pas:5  D implementation uses C
//
// A component that holds a cycle of interface uses only shows that cycle
// (the shortest such), any other its shortest cycle. A component larger
// than its cycle also says how many units it holds and which uses, if
// removed, would break all of its cycles (a heuristic's choice, not always
// the fewest). A blank line follows each component; the last line counts
// them.
#pragma once

#include "report/report_input.h"
#include "report/report_sink.h"

void WriteCyclesReport(const ReportInput& input, ReportSink& sink);
