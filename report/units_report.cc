// Laying out the per-unit report: each block's lines made first as three
// columns, then written aligned.
#include "report/units_report.h"

#include <algorithm>
#include <array>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/cp437.h"

namespace {

constexpr size_t kWidestColumn = 60;

// A name or path on a line of the report, appended to `out`.
void AppendShown(std::string& out, std::string_view text) {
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

std::string Shown(std::string_view text) {
  std::string shown;
  AppendShown(shown, text);
  return shown;
}

// A line as its columns: what it says, where, and what it names.
using Line = std::array<std::string, 3>;

// The lines, each column padded to the widest of the block (up to a cap),
// without trailing blanks.
void WriteBlock(std::string& out, std::span<const Line> lines,
                std::string_view indent) {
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

struct UnitsText {
  const SourceFacts& facts;
  const ProjectGraph& project;
  ChunkedText& out;
  // The block's lines; their strings are kept from block to block.
  std::vector<Line> lines;
  size_t count = 0;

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
    AppendShown(into, facts[at.file].name);
    into += ':';
    into += std::to_string(UseAt(at).line);
  }

  void FileOf(std::string& into, FileId file, std::string_view none) const {
    if (file == kNoId) {
      into += none;
    } else {
      AppendShown(into, facts[file].name);
    }
  }

  void Unit(UnitId unit) {
    const UnitGraph& graph = project.graph;
    const UnitNode& node = graph.units[unit];
    std::string name = Shown(node.name);
    out.text += name + " (" + std::string(UnitKindName(node.kind)) + ", ";
    FileOf(out.text, node.file, "");
    out.text += ")\n";
    // Uses by section, in reading order within each; then includes.
    std::vector<const CreditedUse*> uses, includes;
    for (const CreditedUse& use : project.uses[unit]) {
      (use.unit == kNoId ? includes : uses).push_back(&use);
    }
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
      if (use->section != UseSection::program_uses) {
        what += SectionName(use->section);
        what += ' ';
      }
      if (use->section != UseSection::contains &&
          use->section != UseSection::requires_) {
        what += "uses ";
      }
      AppendShown(what, at.name);
      if (!at.in_path.empty()) {
        what += " in '";
        AppendShown(what, at.in_path);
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
      AppendShown(line[0], at.name);
      Where(line[1], use->at);
      FileOf(line[2], at.resolved, "(not found)");
    }
    for (const UnitUser& user : project.users[unit]) {
      Line& line = NextLine();
      std::string& what = line[0];
      what += name;
      if (user.user == kNoId) {
        what += " used outside a unit";
      } else {
        what += " used by ";
        AppendShown(what, graph.units[user.user].name);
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

  void Lists() {
    const UnitGraph& graph = project.graph;
    for (const UnresolvedName& name : project.unresolved) {
      for (UseRef at : name.uses) {
        Line& line = NextLine();
        line[0] += "unresolved ";
        AppendShown(line[0], name.name);
        Where(line[1], at);
      }
    }
    for (const Duplicate& duplicate : project.duplicates) {
      const UnitNode& node = graph.units[duplicate.unit];
      Line& line = NextLine();
      line[0] += "duplicate ";
      AppendShown(line[0], node.name);
      FileOf(line[1], duplicate.file, "");
      line[2] += "(first: ";
      FileOf(line[2], node.file, "");
      line[2] += ')';
    }
    for (UnitId unit : project.orphans) {
      const UnitNode& node = graph.units[unit];
      Line& line = NextLine();
      line[0] += "orphan ";
      AppendShown(line[0], node.name);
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
                 input.project ? *input.project : kNoGraph, out, {}, 0};
  const UnitGraph& graph = text.project.graph;
  for (UnitId unit = 0; unit < graph.UnitCount(); ++unit) {
    if (graph.units[unit].kind != UnitKind::external) text.Unit(unit);
  }
  text.Lists();
  HandOnRest(out);
}
