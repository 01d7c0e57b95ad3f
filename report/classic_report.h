// The classic text report, the cross-reference itself: every distinct
// unit name in ascending byte order with the files that use it, wrapped
// before column 80.
#pragma once

#include "report/report_input.h"
#include "report/report_sink.h"

// Writes the entries in the classic reading's order (whatever the input's
// reading); ends early, after the entry, when a key is waiting.
void WriteClassicReport(const ReportInput& input, ReportSink& sink);
