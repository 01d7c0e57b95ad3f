// Writing the violations found, the baseline's share and its stale entries.
#include "report/check_report.h"

#include <string>

#include "report/use_lines.h"

namespace {

// The count picks the form by equality with 1, so 1 gives "1 violation" while 0 and 2 give "0
// violations" and "2 violations".
std::string Counted(size_t count, std::string_view one, std::string_view many) {
  return std::to_string(count) + " " + std::string(count == 1 ? one : many);
}

}  // namespace

void WriteCheckReport(const ReportInput& input, ReportSink& sink) {
  const GraphAnalysis& analysis = AnalysisOf(input);
  ChunkedText out{sink, ""};
  const std::vector<Violation>& violations = analysis.violations;
  // A run that recorded a baseline reports just the number recorded and returns here, so
  // violations are neither listed nor counted as errors.
  if (!analysis.written_baseline.empty()) {
    out.text += "recorded " + Counted(violations.size(), "violation", "violations") +
                " in " + ShownText(analysis.written_baseline) + "\n";
    HandOnRest(out);
    return;
  }
  auto error = [&](const Violation& violation) {
    out.text += "error " + ShownText(violation.rule) + ": ";
    // A violation with an empty file name goes without its position: the subject then follows the
    // rule directly.
    if (!violation.file.empty()) {
      out.text += ShownText(violation.file) + ":" +
                  std::to_string(violation.line) + " ";
    }
    out.text += ShownText(violation.subject) + "\n";
    HandOnFullChunk(out);
  };
  // Without a baseline every violation is an error; with one, the count is cut below to the fresh
  // ones, so 5 violations of which 2 are fresh end in "2 errors".
  size_t errors = violations.size();
  if (analysis.with_baseline) {
    const BaselineComparison& compared = analysis.compared;
    // `fresh` holds indexes into `violations`, not copies.
    for (size_t at : compared.fresh) error(violations[at]);
    errors = compared.fresh.size();
    std::string file = ShownText(analysis.baseline_file);
    if (!compared.ignored.empty()) {
      out.text += Counted(compared.ignored.size(), "violation", "violations") +
                  " ignored, as the baseline " + file + " holds them\n";
    }
    // Each stale index is used for both `baseline` and `baseline_lines`, so the two must stay
    // parallel. Stale entries are listed but do not add to `errors`.
    for (size_t at : compared.stale) {
      const BaselineKey& key = analysis.baseline[at];
      out.text += "stale " + ShownText(key.rule) + ": " +
                  ShownText(key.subject) + " (" + file + ":" +
                  std::to_string(analysis.baseline_lines[at]) + ")\n";
      HandOnFullChunk(out);
    }
  } else {
    for (const Violation& violation : violations) error(violation);
  }
  out.text += errors == 0 ? std::string("no errors\n")
                          : Counted(errors, "error", "errors") + "\n";
  HandOnRest(out);
}
