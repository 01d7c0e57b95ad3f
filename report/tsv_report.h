// The uses as tab-separated values, for grep, sort, join and awk: one line
// for each unit and include that a read file names, files in scan order
// and each file's names in text order, without a header line:
//   file  line  section  kind  name  resolved
// `kind` is "unit" or "include"; `section` the section the name stands
// in (for a name of an included text that stands in none of its own, the
// section where the first unit that includes the file includes it, or
// empty when no unit does); `resolved` the file it names, empty when none.
// Fields are escaped as AppendTsvField says.
#pragma once

#include "report/report_input.h"
#include "report/report_sink.h"

// Writes every line, also when there is none.
void WriteTsvReport(const ReportInput& input, ReportSink& sink);
