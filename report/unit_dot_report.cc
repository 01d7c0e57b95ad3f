// Drawing the unit graph: clusters by directory, then the units no read
// file declares, then the edges, one for each pair of units.
#include "report/unit_dot_report.h"

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "report/drawn_units.h"
#include "report/quoted_text.h"

namespace {

// Writes the graph as dot text in an order that matters: declared units grouped by directory, then
// external units, then edges. WriteUnitDotReport gets the graph and the choice of drawn units from
// the input, and the same choice governs nodes and edges. Directory supplies the grouping key,
// taking either slash as separator and giving an empty key for a file without one; Node writes one
// unit. The text goes to the sink in chunks along the way.
std::string_view Directory(std::string_view file) {
  size_t slash = file.find_last_of("/\\");
  return slash == std::string_view::npos ? std::string_view()
                                         : file.substr(0, slash);
}

// The node's id is its index in the graph, as in u7, so names that are alike or hold odd
// characters cannot clash, and the edges reach it by the same number.
void Node(std::string& out, const UnitGraph& graph, UnitId unit,
          std::string_view indent) {
  const UnitNode& node = graph.units[unit];
  out += indent;
  out += 'u' + std::to_string(unit) + " [label=";
  AppendQuoted(out, node.name, Escapes::glyphs);
  switch (node.kind) {
    case UnitKind::program:
    case UnitKind::library:
      out += ", shape=box";
      break;
    case UnitKind::package:
      out += ", shape=folder";
      break;
    case UnitKind::external:
      out += ", style=filled, fillcolor=gray92, color=gray60, "
             "fontcolor=gray35";
      break;
    case UnitKind::unit:
      break;
  }
  if (node.file != kNoId) {
    out += ", tooltip=";
    AppendQuoted(out, graph.files[node.file], Escapes::glyphs);
  }
  out += "];\n";
}

}  // namespace

void WriteUnitDotReport(const ReportInput& input, ReportSink& sink) {
  ChunkedText out{sink, "digraph units {\n  node [shape=ellipse];\n"};
  const UnitGraph& graph = GraphOf(input);
  DrawnUnits drawn = DrawnUnitsOf(input, graph);
  // The declared units by their file's directory, directories in the
  // order of their first unit.
  std::vector<std::string_view> directories;
  // The keys are views into the graph's file names, so they hold only as long as the graph does.
  // The map sorts its keys, which is why the order of first appearance is kept in `directories`.
  std::map<std::string_view, std::vector<UnitId>> members;
  for (UnitId unit = 0; unit < graph.UnitCount(); ++unit) {
    const UnitNode& node = graph.units[unit];
    // External units are skipped before node.file is used as an index below.
    if (node.kind == UnitKind::external || !drawn(unit)) continue;
    std::string_view directory = Directory(graph.files[node.file]);
    auto [entry, added] = members.try_emplace(directory);
    if (added) directories.push_back(directory);
    entry->second.push_back(unit);
  }
  // With a single directory a box would tell nothing apart, so its units are written at the top
  // level.
  bool clustered = directories.size() > 1;
  for (size_t at = 0; at < directories.size(); ++at) {
    std::string_view indent = "  ";
    if (clustered) {
      // Graphviz draws a box only round a subgraph whose name begins with "cluster"; the number
      // keeps the names distinct.
      out.text += "  subgraph cluster_" + std::to_string(at) +
                  " {\n    style=rounded; color=gray60; fontcolor=gray30; "
                  "label=";
      AppendQuoted(out.text,
                   directories[at].empty() ? "." : directories[at],
                   Escapes::glyphs);
      out.text += ";\n";
      indent = "    ";
    }
    for (UnitId unit : members[directories[at]]) {
      Node(out.text, graph, unit, indent);
      HandOnFullChunk(out);
    }
    if (clustered) out.text += "  }\n";
  }
  // Written after the last cluster is closed, so external units stand outside the directory boxes.
  for (UnitId unit = 0; unit < graph.UnitCount(); ++unit) {
    if (graph.units[unit].kind == UnitKind::external && drawn(unit)) {
      Node(out.text, graph, unit, "  ");
      HandOnFullChunk(out);
    }
  }
  // The edges come last, when their nodes have been written with label and shape; a use in the
  // implementation only is dashed.
  EachDrawnUse(
      drawn,
      [&](UnitId user, UnitId used, bool implementation_only) {
        out.text += "  u" + std::to_string(user) + " -> u" +
                    std::to_string(used);
        out.text += implementation_only ? " [style=dashed];\n" : ";\n";
      },
      [&] { HandOnFullChunk(out); });
  out.text += "}\n";
  HandOnRest(out);
}
