// The report as one JSON object for other programs:
//   {"files": [every file read, in scan order],
//    "names": [{"name": ..., "kind": "unit" | "include",
//               "used_by": [...]}, ...]}
// with the names and their files in the text report's order for the
// reading. Every string is valid UTF-8 (see AppendQuoted).
#pragma once

#include "report/report_sink.h"
#include "store/reading.h"

// Writes the whole object, also when it holds no name.
void WriteJsonReport(Reading reading, ReportSink& sink);
