// The modern reading's JSON object: "version", then the members every
// reading's object has ("files", "names"), then the unit graph:
//   "units": [{"name", "kind", "file",
//              "uses": [{"name", "section", "file", "line", "in",
//                        "resolved"}, ...],
//              "includes": [{"name", "section", "file", "line",
//                            "resolved"}, ...],
//              "metrics": {"fan_in": {SECTION: n, ..., "units": n},
//                          "fan_out": {...}, "depth": n}}, ...]
//   "unresolved": [{"name", "used_by": [{"file", "line"}, ...]}, ...]
//   "duplicates": [{"name", "file", "also": [...]}, ...]
//   "orphans": [{"name", "file"}, ...]
// Units as the per-unit report sorts them, each with what it reads (its
// own file and the files it includes): "file" is where a use or include
// is written, "resolved" the file it names, or null; "in" a unit's
// "in 'path'" or null. "metrics" counts, in each section (interface,
// implementation, uses, contains, requires, implicit), the distinct users
// of the unit and the distinct units it uses, "units" those of all
// sections, and "depth" is the longest chain of uses below the unit, the
// units of a cycle counted as one. The shape is version 1 and stays so.
#pragma once

#include "report/report_input.h"
#include "report/report_sink.h"

inline constexpr int kJsonVersion = 1;

// Writes the whole object, also when it holds no name.
void WriteUnitJsonReport(const ReportInput& input, ReportSink& sink);
