// The classic text report, the cross-reference itself: every distinct
// unit name in ascending byte order with the files that use it, wrapped
// before column 80.
#pragma once

#include "report/report_sink.h"
#include "store/reading.h"

// Writes the entries in the classic reading's order (whatever `reading`);
// ends early, after the entry, when a key is waiting.
void WriteClassicReport(Reading reading, ReportSink& sink);
