// Writing the flowchart: the nodes in unit order, then the edges.
#include "report/mermaid_report.h"

#include <string>
#include <string_view>

#include "platform/cp437.h"
#include "report/drawn_units.h"
#include "report/utf8_text.h"

namespace {

// Turns the unit graph into flowchart text: a line for each drawn unit, a line for each pair of
// drawn units where one uses the other, and last a style for external units if one was drawn.
// Nodes and edges both name a unit by its index in the graph, so they must work from the same
// graph and the same choice of units. Names reach the output through the label writer, which uses
// the test here to pick the characters that may stand as they are.
bool Plain(uint32_t code) {
  return (code >= 'a' && code <= 'z') || (code >= 'A' && code <= 'Z') ||
         (code >= '0' && code <= '9') || code == ' ' || code == '.' ||
         code == '_' || code == '-';
}

// The label between double quotes, every character that Mermaid might
// read as markup an entity.
void AppendLabel(std::string& out, std::string_view text) {
  out += '"';
  while (!text.empty()) {
    size_t length = 0;
    TextCharacter c = FirstCharacter(text, length);
    uint32_t code = c.code_point;
    if (code < 0x20) {
      // A control character as the glyph the code page shows for it.
      std::string_view glyph = pc::Cp437Glyph(static_cast<uint8_t>(text[0]));
      size_t glyph_length = 0;
      code = FirstCharacter(glyph, glyph_length).code_point;
    }
    // Removed only now, because the glyph lookup above reads the byte at the front of the text.
    text.remove_prefix(length);
    if (Plain(code)) {
      out += static_cast<char>(code);
    } else {
      // The code point is written in decimal: a double quote, 0x22, becomes #34; and so can't end
      // the label early.
      out += '#' + std::to_string(code) + ';';
    }
  }
  out += '"';
}

}  // namespace

void WriteMermaidReport(const ReportInput& input, ReportSink& sink) {
  ChunkedText out{sink, "flowchart LR\n"};
  const UnitGraph& graph = GraphOf(input);
  DrawnUnits drawn = DrawnUnitsOf(input, graph);
  bool external = false;
  for (UnitId unit = 0; unit < graph.UnitCount(); ++unit) {
    // A unit left out keeps its number unused, so the nodes may run u0, u2 and the edges still
    // match them.
    if (!drawn(unit)) continue;
    const UnitNode& node = graph.units[unit];
    out.text += "  u" + std::to_string(unit);
    switch (node.kind) {
      case UnitKind::program:
      case UnitKind::library:
        out.text += "[[";
        AppendLabel(out.text, node.name);
        out.text += "]]";
        break;
      case UnitKind::package:
        out.text += "([";
        AppendLabel(out.text, node.name);
        out.text += "])";
        break;
      default:
        out.text += "[";
        AppendLabel(out.text, node.name);
        out.text += "]";
    }
    if (node.kind == UnitKind::external) {
      out.text += ":::external";
      // Remembered so that the class definition is written once, after the edges, and only when a
      // node refers to it.
      external = true;
    }
    out.text += '\n';
    HandOnFullChunk(out);
  }
  EachDrawnUse(
      drawn,
      [&](UnitId user, UnitId used, bool implementation_only) {
        out.text += "  u" + std::to_string(user) +
                    (implementation_only ? " -.-> u" : " --> u") +
                    std::to_string(used) + '\n';
      },
      [&] { HandOnFullChunk(out); });
  if (external) {
    out.text += "  classDef external fill:#eeeeee,stroke:#999999,color:#555555\n";
  }
  HandOnRest(out);
}
