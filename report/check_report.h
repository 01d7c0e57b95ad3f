// The report of --check: each violation of the project's rules that no
// baseline holds, one line each,
//
//   error core-no-ui: core.utils.pas:3 Core.Utils -> Vcl.Forms
//
// then with --baseline how many the baseline held and each of its entries
// that no violation matches any more,
//
//   2 violations ignored, as the baseline base.txt holds them
//   stale core-no-ui: Core.Old -> Vcl.Forms (base.txt:5)
//
// and a last line that counts the errors ("no errors", "1 error"). With
// --write-baseline, one line that says how many were recorded, and where.
#pragma once

#include "report/report_input.h"
#include "report/report_sink.h"

void WriteCheckReport(const ReportInput& input, ReportSink& sink);
