// The table of the report's forms.
#include "report/report_forms.h"

#include <algorithm>
#include <iterator>
#include <vector>

#include "report/check_report.h"
#include "report/classic_report.h"
#include "report/cycles_report.h"
#include "report/dot_report.h"
#include "report/json_report.h"
#include "report/mermaid_report.h"
#include "report/modern_report.h"
#include "report/paths_report.h"
#include "report/tsv_report.h"
#include "report/unit_dot_report.h"
#include "report/unit_json_report.h"
#include "report/units_report.h"

namespace {

// One table answers which format names exist, which writer serves a name in a given reading, and
// how the names are listed for the user. The lookup takes the first row that fits, and the list
// follows the order of the rows, so their order shows. Rows that end without a last flag take its
// default, false, and can be picked by format name.
constexpr ReportForm kForms[] = {
    {"text", Reading::classic, true, false, false, WriteClassicReport},
    {"text", Reading::modern, false, false, false, WriteModernReport},
    {"json", Reading::classic, false, true, false, WriteJsonReport},
    {"json", Reading::modern, false, true, true, WriteUnitJsonReport},
    {"dot", Reading::classic, false, true, false, WriteDotReport},
    {"dot", Reading::modern, false, true, true, WriteUnitDotReport},
    {"tsv", Reading::modern, false, true, true, WriteTsvReport},
    {"units", Reading::modern, false, true, true, WriteUnitsReport},
    {"mermaid", Reading::modern, false, true, true, WriteMermaidReport},
    {"cycles", Reading::modern, false, true, true, WriteCyclesReport, true},
    {"why", Reading::modern, false, true, true, WriteWhyReport, true},
    {"impact", Reading::modern, false, true, true, WriteImpactReport, true},
    {"check", Reading::modern, false, true, true, WriteCheckReport, true},
};

}  // namespace

bool IsReportFormat(std::string_view format) {
  return std::any_of(
      std::begin(kForms), std::end(kForms),
      [&](const ReportForm& form) {
        // Rows picked by an option don't count, so "cycles" is no format name here although the
        // lookup below does find its row.
        return !form.by_option && form.format == format;
      });
}

const ReportForm* FindReportForm(std::string_view format, Reading reading) {
  for (const ReportForm& form : kForms) {
    // The reading decides between rows that share a name. A known name can still find nothing:
    // "tsv" has a row for the modern reading only, so the classic one gets nullptr.
    if (form.format == format && (!form.reading || *form.reading == reading)) {
      return &form;
    }
  }
  return nullptr;
}

std::string ReportFormatNames(std::string_view prefix) {
  std::vector<std::string_view> names;
  for (const ReportForm& form : kForms) {
    if (form.by_option) continue;
    // A name with a row for each reading, such as "json", is listed once, at its first row.
    if (std::find(names.begin(), names.end(), form.format) == names.end()) {
      names.push_back(form.format);
    }
  }
  std::string text;
  for (size_t at = 0; at < names.size(); ++at) {
    if (at > 0) text += at + 1 == names.size() ? " or " : ", ";
    text += prefix;
    text += names[at];
  }
  return text;
}
