// Writing the JSON report: the store's lists, strings quoted.
#include "report/json_report.h"

#include "report/quoted_text.h"
#include "report/report_model.h"
#include "store/usage_store.h"

namespace {

// Builds one JSON object as text that goes to the sink in chunks. The writer opens the brace, has
// both members appended, closes the brace and then hands on what is left in the buffer, so that
// last step must follow all appending. Both kinds of list go through one template, which leans on
// this pair of overloads to get a text from an item or from a pointer to one.
std::string_view TextOf(std::string_view text) { return text; }
std::string_view TextOf(const std::string_view* text) { return *text; }

template <typename Item>
void AppendList(std::string& out, std::span<Item> strings) {
  out += '[';
  bool first = true;
  for (const auto& item : strings) {
    if (!first) out += ", ";
    first = false;
    AppendQuoted(out, TextOf(item), Escapes::json);
  }
  out += ']';
}

}  // namespace

void AppendJsonList(std::string& out,
                    std::span<const std::string_view> strings) {
  AppendList(out, strings);
}

void AppendJsonList(std::string& out,
                    std::span<const std::string_view* const> strings) {
  AppendList(out, strings);
}

void AppendFilesAndNames(ChunkedText& out, Reading reading) {
  out.text += "\"files\": ";
  AppendJsonList(out.text, ScannedFiles());
  out.text += ",\n \"names\": [";
  bool first = true;
  for (const UnitFiles& entry : ReportEntries(reading)) {
    out.text += first ? "\n  " : ",\n  ";
    first = false;
    out.text += "{\"name\": ";
    AppendQuoted(out.text, entry.shown, Escapes::json);
    out.text += entry.kind == NameKind::include ? ", \"kind\": \"include\""
                                                : ", \"kind\": \"unit\"";
    out.text += ", \"used_by\": ";
    AppendJsonList(out.text, entry.files);
    out.text += '}';
    HandOnFullChunk(out);
  }
  // Still true only when there was no entry, so an empty list closes at once as []. Otherwise the
  // bracket takes a line of its own.
  out.text += first ? "]" : "\n ]";
}

void WriteJsonReport(const ReportInput& input, ReportSink& sink) {
  ChunkedText out{sink, "{"};
  AppendFilesAndNames(out, input.reading);
  out.text += "}\n";
  HandOnRest(out);
}
