// Laying out the per-unit report: each block's lines made first as three
// columns, then written aligned.
#include "report/units_report.h"

#include <algorithm>
#include <array>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "report/use_lines.h"

namespace {

// Writes the report as blocks of three-column lines, one block for each unit that is not external
// and a last one for the unresolved, duplicate and orphan names. UnitsText takes lines from
// NextLine and fills them, and EndBlock passes them to WriteBlock, which can pad a column only
// once all its lines are known. The lines and their count are shared from block to block, so every
// block has to be ended before the next begins, or its lines would land there.
constexpr size_t kWidestColumn = 60;

// A line as its columns: what it says, where, and what it names.
using Line = std::array<std::string, 3>;

// The lines, each column padded to the widest of the block (up to a cap),
// without trailing blanks.
void WriteBlock(std::string& out, std::span<const Line> lines,
                std::string_view indent) {
  // Only two widths are needed, as nothing follows the third column. The cap holds for the width,
  // not for the text: a cell of 90 bytes counts as 60 but is still written in full.
  std::array<size_t, 2> width{};
  for (const Line& line : lines) {
    for (size_t column = 0; column < 2; ++column) {
      width[column] = std::max(width[column],
                               std::min(line[column].size(), kWidestColumn));
    }
  }
  for (const Line& line : lines) {
    out += indent;
    for (size_t column = 0; column < 3; ++column) {
      if (line[column].empty()) continue;
      if (column > 0) {
        // Padding goes in front of a column and not behind the one before, so a line that ends
        // early has no trailing blanks. With a width of 12, a cell of 9 bytes is followed by 3 + 2
        // blanks. A cell wider than the cap gets 0 + 2; without the test the unsigned subtraction
        // would wrap to a huge count.
        size_t pad = line[column - 1].size() < width[column - 1]
                         ? width[column - 1] - line[column - 1].size()
                         : 0;
        if (!line[column - 1].empty()) out.append(pad + 2, ' ');
      }
      out += line[column];
    }
    out += '\n';
  }
}

// "fan-in 2 (interface 1, uses 1)": the count of all sections, then each
// section's that is not 0.
std::string Fans(std::string_view what,
                 const std::array<uint32_t, kSectionCount>& by_section,
                 uint32_t units) {
  std::string text = std::string(what) + " " + std::to_string(units);
  // The parts are gathered apart so that the brackets appear only when some section counts: with
  // all at 0 the text is just "fan-in 0".
  std::string parts;
  for (int section = 0; section < kSectionCount; ++section) {
    if (by_section[section] == 0) continue;
    if (!parts.empty()) parts += ", ";
    parts += std::string(SectionName(static_cast<UseSection>(section))) + " " +
             std::to_string(by_section[section]);
  }
  if (!parts.empty()) text += " (" + parts + ")";
  return text;
}

struct UnitsText {
  const SourceFacts& facts;
  const ProjectGraph& project;
  ChunkedText& out;
  const std::vector<UnitMetrics>* metrics = nullptr;  // by unit, or none
  // The block's lines; their strings are kept from block to block.
  std::vector<Line> lines;
  // How many of the lines belong to the current block; those behind are spare ones from earlier
  // blocks.
  size_t count = 0;

  // The line may hold text of an earlier block, so it is cleared here and callers can append. The
  // reference holds only until the next call, which may grow the vector and move its lines.
  Line& NextLine() {
    if (count == lines.size()) lines.emplace_back();
    Line& line = lines[count++];
    for (std::string& column : line) column.clear();
    return line;
  }

  void EndBlock(std::string_view indent) {
    WriteBlock(out.text, std::span<const Line>(lines.data(), count), indent);
    count = 0;
  }

  const SourceUse& UseAt(UseRef at) const {
    return facts[at.file].uses[at.use];
  }

  void Where(std::string& into, UseRef at) const {
    AppendShownText(into, facts[at.file].name);
    into += ':';
    into += std::to_string(UseAt(at).line);
  }

  // `none` is what the caller wants to read in place of a missing file, such as "(unresolved)" or
  // nothing at all.
  void FileOf(std::string& into, FileId file, std::string_view none) const {
    if (file == kNoId) {
      into += none;
    } else {
      AppendShownText(into, facts[file].name);
    }
  }

  // The heading and the figures go straight to the output while the other lines wait for EndBlock,
  // so no line may be pending when this is called.
  void Unit(UnitId unit) {
    const UnitGraph& graph = project.graph;
    const UnitNode& node = graph.units[unit];
    std::string name = ShownText(node.name);
    out.text += name + " (" + std::string(UnitKindName(node.kind)) + ", ";
    FileOf(out.text, node.file, "");
    out.text += ")\n";
    if (metrics != nullptr) {
      const UnitMetrics& figures = (*metrics)[unit];
      out.text += "  " + name + " " +
                  Fans("fan-in", figures.fan_in, figures.fan_in_units) + ", " +
                  Fans("fan-out", figures.fan_out, figures.fan_out_units) +
                  ", depth " + std::to_string(figures.depth) + "\n";
    }
    // Uses by section, in reading order within each; then includes.
    std::vector<const CreditedUse*> uses, includes;
    // What has no unit id is listed as an include. The pointers refer to the project's own list,
    // which does not change here.
    for (const CreditedUse& use : project.uses[unit]) {
      (use.unit == kNoId ? includes : uses).push_back(&use);
    }
    // The sort must be stable to keep the reading order inside a section: B in the implementation,
    // C in the interface, D in the implementation come out as C, B, D.
    std::stable_sort(uses.begin(), uses.end(),
                     [](const CreditedUse* a, const CreditedUse* b) {
                       return a->section < b->section;
                     });
    for (const CreditedUse* use : uses) {
      const SourceUse& at = UseAt(use->at);
      Line& line = NextLine();
      std::string& what = line[0];
      what += name;
      what += ' ';
      // A program's section is itself called "uses", so naming it would double the verb; contains
      // and requires are verbs already and get no "uses" behind them. This gives "Main uses A",
      // "App interface uses Lib" and "Pkg contains A".
      if (use->section != UseSection::program_uses) {
        what += SectionName(use->section);
        what += ' ';
      }
      if (use->section != UseSection::contains &&
          use->section != UseSection::requires_) {
        what += "uses ";
      }
      AppendShownText(what, at.name);
      if (!at.in_path.empty()) {
        what += " in '";
        AppendShownText(what, at.in_path);
        what += '\'';
      }
      Where(line[1], use->at);
      FileOf(line[2], at.resolved, "(unresolved)");
    }
    for (const CreditedUse* use : includes) {
      const SourceUse& at = UseAt(use->at);
      Line& line = NextLine();
      line[0] += name;
      line[0] += " includes ";
      AppendShownText(line[0], at.name);
      Where(line[1], use->at);
      FileOf(line[2], at.resolved, "(not found)");
    }
    for (const UnitUser& user : project.users[unit]) {
      Line& line = NextLine();
      std::string& what = line[0];
      what += name;
      // A use from outside any unit has no node to take a name from, so the id is tested before
      // the lookup.
      if (user.user == kNoId) {
        what += " used outside a unit";
      } else {
        what += " used by ";
        AppendShownText(what, graph.units[user.user].name);
        what += " (";
        what += SectionName(user.section);
        what += ')';
      }
      Where(line[1], user.at);
    }
    EndBlock("  ");
    out.text += '\n';
    HandOnFullChunk(out);
  }

  // The three kinds share one block, so their columns line up with each other; when all three are
  // empty, nothing is written.
  void Lists() {
    const UnitGraph& graph = project.graph;
    for (const UnresolvedName& name : project.unresolved) {
      for (UseRef at : name.uses) {
        Line& line = NextLine();
        line[0] += "unresolved ";
        AppendShownText(line[0], name.name);
        Where(line[1], at);
      }
    }
    for (const Duplicate& duplicate : project.duplicates) {
      const UnitNode& node = graph.units[duplicate.unit];
      Line& line = NextLine();
      line[0] += "duplicate ";
      AppendShownText(line[0], node.name);
      // The second column is the file of the further declaration, the third that of the node, the
      // one the graph kept.
      FileOf(line[1], duplicate.file, "");
      line[2] += "(first: ";
      FileOf(line[2], node.file, "");
      line[2] += ')';
    }
    for (UnitId unit : project.orphans) {
      const UnitNode& node = graph.units[unit];
      Line& line = NextLine();
      line[0] += "orphan ";
      AppendShownText(line[0], node.name);
      FileOf(line[1], node.file, "");
    }
    EndBlock("");
  }
};

}  // namespace

void WriteUnitsReport(const ReportInput& input, ReportSink& sink) {
  ChunkedText out{sink, ""};
  static const SourceFacts kNoFacts;
  static const ProjectGraph kNoGraph;
  UnitsText text{input.facts ? *input.facts : kNoFacts,
                 input.project ? *input.project : kNoGraph, out, nullptr,
                 {}, 0};
  // An empty vector is taken as no metrics, since Unit looks its figures up by id.
  if (input.analysis != nullptr && !input.analysis->metrics.empty()) {
    text.metrics = &input.analysis->metrics;
  }
  const UnitGraph& graph = text.project.graph;
  for (UnitId unit = 0; unit < graph.UnitCount(); ++unit) {
    if (graph.units[unit].kind != UnitKind::external) text.Unit(unit);
  }
  text.Lists();
  HandOnRest(out);
}
