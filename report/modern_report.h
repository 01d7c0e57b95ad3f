// The text report of the modern reading: each name as first written with
// the files that use it, in a name column as wide as the names (up to a
// cap), lines wrapped to stay within 79 columns unless one name or file is
// longer, LF line ends and no trailing blanks.
#pragma once

#include "report/report_input.h"
#include "report/report_sink.h"

// Writes the entries in the modern reading's order (whatever the input's
// reading);
// ends early, after the entry, when a key is waiting, as the classic report
// does.
void WriteModernReport(const ReportInput& input, ReportSink& sink);
