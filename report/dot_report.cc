// Writing the graph: files as boxes, units as ellipses, includes as notes.
#include "report/dot_report.h"

#include <string>
#include <string_view>
#include <unordered_map>

#include "report/quoted_text.h"
#include "report/report_model.h"
#include "store/usage_store.h"

void WriteDotReport(const ReportInput& input, ReportSink& sink) {
  std::span<UnitFiles> entries = ReportEntries(input.reading);
  ChunkedText out{sink, "digraph uses {\n  rankdir=LR;\n"};
  // Files get their numbers in the order they are first met: the list of
  // files read when the scan kept one, else the names' own lists.
  std::unordered_map<std::string_view, size_t> files;
  auto file_node = [&](std::string_view file) {
    auto [at, added] = files.emplace(file, files.size());
    if (added) {
      out.text += "  f" + std::to_string(at->second) + " [shape=box, label=";
      AppendQuoted(out.text, file, Escapes::glyphs);
      out.text += "];\n";
    }
    return at->second;
  };
  for (std::string_view file : ScannedFiles()) file_node(file);
  for (size_t at = 0; at < entries.size(); ++at) {
    const UnitFiles& entry = entries[at];
    out.text += "  n" + std::to_string(at);
    out.text += entry.kind == NameKind::include ? " [shape=note, label="
                                                : " [shape=ellipse, label=";
    AppendQuoted(out.text, entry.shown, Escapes::glyphs);
    out.text += "];\n";
    for (const std::string_view* file : entry.files) {
      size_t from = file_node(*file);
      out.text += "  f" + std::to_string(from) + " -> n" +
                  std::to_string(at) + ";\n";
    }
    HandOnFullChunk(out);
  }
  out.text += "}\n";
  HandOnRest(out);
}
