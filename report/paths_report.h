// The reports of --why and --impact.
//
// --why=UNIT: for each start (each --from, else each program, library and
// package among the files read) that reaches UNIT, its shortest chain of
// uses, edge by edge, a blank line after each:
//
//   Main -> App -> Lib
//     main.pas:4  Main uses App
//     app.pas:3   App interface uses Lib
//
// and one line alone when no start reaches it ("Lib is not used by any
// program, library or package", "Lib is not used by Tool").
//
// --impact=UNIT: every unit that uses UNIT, directly or through others,
// nearest first, with the fewest uses between them; "interface" where a
// chain of interface uses only leads to UNIT, "recompiled" where a change
// to UNIT's interface makes the unit be compiled again:
//
//   Lib is used by 2 units:
//     1  App   interface, recompiled
//     2  Main  recompiled
//
// Either says "no unit X among the units of the graph" for a name that no
// unit has.
#pragma once

#include "report/report_input.h"
#include "report/report_sink.h"

void WriteWhyReport(const ReportInput& input, ReportSink& sink);
void WriteImpactReport(const ReportInput& input, ReportSink& sink);

// Whether --why found a chain from some start.
bool WhyReached(const GraphAnalysis& analysis);
