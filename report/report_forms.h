// The report's forms, in one table: each one's name for --format=, what it
// asks of the run, and its writer. A new form is a row here and a file of
// its own beside the others.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "report/report_input.h"
#include "report/report_sink.h"
#include "store/reading.h"

struct ReportForm {
  std::string_view format;  // its name for --format=
  // The reading it is for; nothing: either. Where each reading has a form
  // of its own, the two share a name.
  std::optional<Reading> reading;
  // DOS text, as the classic report always was: standard output's device
  // turns its line ends into CR LF, and the banner comes first.
  bool dos_text;
  // For other programs: the list of the files read goes with it, it is
  // written whole (no key cuts it short), also when it holds no name.
  bool for_programs;
  // It shows the unit graph: the run keeps the facts of its files,
  // resolves their names (reading the files they name) and builds the
  // graph for it.
  bool unit_graph;
  void (*write)(const ReportInput& input, ReportSink& sink);
  // Picked by an option of its own (--cycles, --why=UNIT, ...), which the
  // run needs, never by --format=.
  bool by_option = false;
};

// Whether some form has the name `format`.
bool IsReportFormat(std::string_view format);
// The form that --format=`format` names for the reading, or nullptr when
// no form has that name.
const ReportForm* FindReportForm(std::string_view format, Reading reading);
// The names that --format= takes, each behind `prefix`, as in
// "text, json, dot, tsv, units or mermaid".
std::string ReportFormatNames(std::string_view prefix = "");
