// The per-unit report, text for people and for grep: each unit, program,
// library and package of the read files in name order (without regard to
// ASCII case), with its kind and file, then its figures (the distinct
// units that use it and that it uses, in all and by section, and the
// depth of the uses below it, a cycle counted as one), then one line for
// each unit it uses (by section: interface, implementation, a program's uses, a
// package's contains and requires), each include it reads, and each use
// of it by others, every line naming the unit it is about:
//
//   App (unit, src/app.pas)
//     App fan-in 1 (uses 1), fan-out 2 (interface 1, implementation 1), depth 1
//     App interface uses Lib          src/app.pas:3  src/lib.pas
//     App implementation uses Gone    src/app.pas:9  (unresolved)
//     App includes defs.inc           src/app.pas:4  src/defs.inc
//     App used by Main (uses)         src/main.pas:2
//
// then the names no read file declares, a line for each use, the
// duplicate declarations and the orphans:
//
//   unresolved Gone  src/app.pas:9
//   duplicate Lib  old/lib.pas  (first: src/lib.pas)
//   orphan Util  src/util.pas
//
// Columns are aligned within each block; no line is wrapped. A control
// character in a name is shown as the glyph code page 437 has for it, so
// that every line stays one line.
#pragma once

#include "report/report_input.h"
#include "report/report_sink.h"

// Writes the whole report, also when it has no unit.
void WriteUnitsReport(const ReportInput& input, ReportSink& sink);
