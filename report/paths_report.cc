// Writing the chains of --why and the users of --impact.
#include "report/paths_report.h"

#include <algorithm>
#include <string>

#include "report/use_lines.h"

namespace {

// Writes the answers to two questions about one unit: how it is reached from the starts, and which
// units depend on it. Both writers take the graph and the finished analysis from the input, and do
// no searching of their own. Each first deals with a name that has no unit, then with an empty
// answer, and only then lays out the results. Both end by handing on the rest of the buffer, on
// the early returns too.
std::string NoSuchUnit(const GraphAnalysis& analysis) {
  return "no unit " + ShownText(analysis.asked) +
         " among the units of the graph\n";
}

}  // namespace

bool WhyReached(const GraphAnalysis& analysis) {
  return std::any_of(analysis.why.begin(), analysis.why.end(),
                     [](const WhyPath& path) { return path.reached; });
}

void WriteWhyReport(const ReportInput& input, ReportSink& sink) {
  const GraphAnalysis& analysis = AnalysisOf(input);
  const UnitGraph& graph = GraphOf(input);
  ChunkedText out{sink, ""};
  // Must be checked before the target is used as an index, since kNoId is not the number of a
  // unit.
  if (analysis.target == kNoId) {
    out.text += NoSuchUnit(analysis);
  } else if (!WhyReached(analysis)) {
    std::string target = ShownText(graph.units[analysis.target].name);
    if (!analysis.from_given) {
      out.text += target + " is not used by any program, library or package";
      // Without given starts, an empty list means that there was nothing to search from, which the
      // reader is told apart from a search that found no chain.
      if (analysis.why.empty()) out.text += " (none is among the files read)";
    } else {
      out.text += target + " is not used by ";
      for (size_t at = 0; at < analysis.why.size(); ++at) {
        // Three starts A, B and C come out as "A, B or C", two as "A or B".
        if (at > 0) out.text += at + 1 == analysis.why.size() ? " or " : ", ";
        out.text += ShownText(graph.units[analysis.why[at].root].name);
      }
    }
    out.text += '\n';
  } else {
    for (const WhyPath& path : analysis.why) {
      // Once one start reaches the target, the starts that don't are passed over in silence.
      if (!path.reached) continue;
      std::string chain = ShownText(graph.units[path.root].name);
      for (EdgeId use : path.path) {
        // The root was written first, so each edge adds only the unit it leads to: two edges give
        // three names.
        chain += " -> " + ShownText(graph.units[graph.edges[use].to].name);
      }
      out.text += chain;
      if (path.path.empty()) out.text += " (the unit itself)";
      out.text += '\n';
      AppendUseLines(out.text, graph, path.path, "  ");
      out.text += '\n';
      HandOnFullChunk(out);
    }
  }
  HandOnRest(out);
}

void WriteImpactReport(const ReportInput& input, ReportSink& sink) {
  const GraphAnalysis& analysis = AnalysisOf(input);
  const UnitGraph& graph = GraphOf(input);
  ChunkedText out{sink, ""};
  if (analysis.target == kNoId) {
    out.text += NoSuchUnit(analysis);
    HandOnRest(out);
    return;
  }
  std::string target = ShownText(graph.units[analysis.target].name);
  size_t count = analysis.impact.size();
  if (count == 0) {
    out.text += target + " is used by no unit\n";
    HandOnRest(out);
    return;
  }
  out.text += target + " is used by " + std::to_string(count) +
              (count == 1 ? " unit:\n" : " units:\n");
  // A first pass over all entries finds the widths, so that the second can line up the columns:
  // with depths up to 10, a 9 gets one blank before it.
  size_t depth_width = 0;
  size_t name_width = 0;
  for (const ImpactEntry& entry : analysis.impact) {
    depth_width = std::max(depth_width, std::to_string(entry.depth).size());
    name_width =
        std::max(name_width, ShownText(graph.units[entry.unit].name).size());
  }
  for (const ImpactEntry& entry : analysis.impact) {
    std::string depth = std::to_string(entry.depth);
    std::string name = ShownText(graph.units[entry.unit].name);
    std::string line = "  " + std::string(depth_width - depth.size(), ' ') +
                       depth + "  " + name;
    std::string marks;
    if (entry.interface_chain) marks = "interface";
    if (entry.recompiled) marks += marks.empty() ? "recompiled" : ", recompiled";
    // The name is padded only when marks follow, which keeps trailing blanks off the other lines.
    // With a widest name of 4 characters, "App" gets 4 - 3 + 2 = 3 blanks.
    if (!marks.empty()) {
      line.append(name_width - name.size() + 2, ' ');
      line += marks;
    }
    out.text += line + '\n';
    HandOnFullChunk(out);
  }
  HandOnRest(out);
}
