// The use lines: each location, the widest found first, then the words.
#include "report/use_lines.h"

#include <algorithm>
#include <vector>

#include "platform/cp437.h"

// Turns uses of the unit graph into aligned text lines. AppendUseLines makes the locations with
// UseLocation, measures them, and sets the words from UseWords behind each. Names go through
// AppendShownText, which copies the stretches between control bytes whole and puts a glyph for
// each byte below 0x20; UseWords converts nothing, so its caller must do that first.
void AppendShownText(std::string& out, std::string_view text) {
  size_t from = 0;
  for (size_t at = 0; at < text.size(); ++at) {
    if (static_cast<uint8_t>(text[at]) < 0x20) {
      out.append(text, from, at - from);
      pc::AppendCp437(out, static_cast<uint8_t>(text[at]));
      from = at + 1;
    }
  }
  out.append(text, from);
}

std::string ShownText(std::string_view text) {
  std::string shown;
  AppendShownText(shown, text);
  return shown;
}

std::string UseWords(std::string_view user, UseSection section,
                     std::string_view used) {
  std::string words(user);
  words += ' ';
  switch (section) {
    case UseSection::program_uses:
      words += "uses ";
      break;
    case UseSection::contains:
    case UseSection::requires_:
      words += SectionName(section);
      words += ' ';
      break;
    default:
      words += SectionName(section);
      words += " uses ";
  }
  words += used;
  return words;
}

std::string UseLocation(const UnitGraph& graph, EdgeId use) {
  const UseEdge& edge = graph.edges[use];
  // Tested before the lookup, as kNoId is no index into the files.
  if (edge.file == kNoId) return "(no file)";
  return ShownText(graph.files[edge.file]) + ":" + std::to_string(edge.line);
}

void AppendUseLines(std::string& out, const UnitGraph& graph,
                    std::span<const EdgeId> uses, std::string_view indent) {
  std::vector<std::string> locations;
  size_t width = 0;
  for (EdgeId use : uses) {
    locations.push_back(UseLocation(graph, use));
    width = std::max(width, locations.back().size());
  }
  for (size_t at = 0; at < uses.size(); ++at) {
    const UseEdge& edge = graph.edges[uses[at]];
    out += indent;
    out += locations[at];
    // The width is at least each location's size, so the subtraction cannot wrap. "src/a.pas:3"
    // has 11 bytes and gets 2 blanks, "main.pas:4" has 10 and gets 3.
    out.append(width - locations[at].size() + 2, ' ');
    out += UseWords(ShownText(graph.units[edge.from].name), edge.section,
                    ShownText(graph.units[edge.to].name));
    out += '\n';
  }
}
