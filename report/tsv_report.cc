// Writing the uses as tab-separated values, straight from the facts.
#include "report/tsv_report.h"

#include <algorithm>
#include <string>

#include "graph/name_pattern.h"
#include "report/quoted_text.h"

// Walks the facts file by file and builds one line of six fields for each use that is not left
// out, handing the text on in chunks and the rest at the end. Without facts it returns before the
// sink is called.
void WriteTsvReport(const ReportInput& input, ReportSink& sink) {
  ChunkedText out{sink, ""};
  if (input.facts == nullptr) return;
  const SourceFacts& facts = *input.facts;
  auto excluded = [&](std::string_view name) {
    return std::any_of(input.excludes.begin(), input.excludes.end(),
                       [&](const std::string& p) { return NameMatches(p, name); });
  };
  for (FileId file = 0; file < facts.size(); ++file) {
    const SourceRecord& record = facts[file];
    for (const SourceUse& use : record.uses) {
      // A unit that resolves to a unit left out is left out with it.
      if (use.resolved != kNoId && use.kind == NameKind::unit &&
          excluded(facts[use.resolved].unit)) {
        // An include or an unresolved use stays, even when its own name matches a pattern.
        continue;
      }
      AppendTsvField(out.text, record.name);
      out.text += '\t';
      out.text += std::to_string(use.line);
      out.text += '\t';
      // The use's own section wins over the one its file was included in. With neither, the field
      // stays empty but its tabs are still written, so the later columns keep their places.
      if (use.own_section) {
        out.text += SectionName(use.section);
      } else if (input.project != nullptr &&
                 file < input.project->included_in.size() &&
                 input.project->included_in[file]) {
        out.text += SectionName(*input.project->included_in[file]);
      }
      out.text += use.kind == NameKind::unit ? "\tunit\t" : "\tinclude\t";
      AppendTsvField(out.text, use.name);
      out.text += '\t';
      if (use.resolved != kNoId) {
        AppendTsvField(out.text, facts[use.resolved].name);
      }
      out.text += '\n';
      // Checked only after a line is complete, so no chunk ends inside a line.
      HandOnFullChunk(out);
    }
  }
  HandOnRest(out);
}
