// Laying out the per-unit report: each block's lines made first as three
// columns, then written aligned.
#include "report/units_report.h"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "report/use_lines.h"

namespace {

constexpr size_t kWidestColumn = 60;

// A line as its columns: what it says, where, and what it names.
using Line = std::array<std::string, 3>;

// The lines, each column padded to the widest of the block (up to a cap),
// without trailing blanks.
void WriteBlock(std::string& out, const std::vector<Line>& lines,
                std::string_view indent) {
  std::array<size_t, 2> width{};
  for (const Line& line : lines) {
    for (size_t column = 0; column < 2; ++column) {
      width[column] = std::max(width[column],
                               std::min(line[column].size(), kWidestColumn));
    }
  }
  for (const Line& line : lines) {
    std::string text(indent);
    for (size_t column = 0; column < 3; ++column) {
      if (line[column].empty()) continue;
      if (column > 0) {
        size_t pad = line[column - 1].size() < width[column - 1]
                         ? width[column - 1] - line[column - 1].size()
                         : 0;
        if (!line[column - 1].empty()) text.append(pad + 2, ' ');
      }
      text += line[column];
    }
    out += text;
    out += '\n';
  }
}

// "fan-in 2 (interface 1, uses 1)": the count of all sections, then each
// section's that is not 0.
std::string Fans(std::string_view what,
                 const std::array<uint32_t, kSectionCount>& by_section,
                 uint32_t units) {
  std::string text = std::string(what) + " " + std::to_string(units);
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

  const SourceUse& UseAt(UseRef at) const {
    return facts[at.file].uses[at.use];
  }

  std::string Where(UseRef at) const {
    return ShownText(facts[at.file].name) + ":" + std::to_string(UseAt(at).line);
  }

  std::string FileOf(FileId file, std::string_view none) const {
    return file == kNoId ? std::string(none) : ShownText(facts[file].name);
  }

  void Unit(UnitId unit) {
    const UnitGraph& graph = project.graph;
    const UnitNode& node = graph.units[unit];
    std::string name = ShownText(node.name);
    out.text += name + " (" + std::string(UnitKindName(node.kind)) + ", " +
                FileOf(node.file, "") + ")\n";
    if (metrics != nullptr) {
      const UnitMetrics& figures = (*metrics)[unit];
      out.text += "  " + name + " " +
                  Fans("fan-in", figures.fan_in, figures.fan_in_units) + ", " +
                  Fans("fan-out", figures.fan_out, figures.fan_out_units) +
                  ", depth " + std::to_string(figures.depth) + "\n";
    }
    std::vector<Line> lines;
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
      std::string what = name + " ";
      if (use->section != UseSection::program_uses) {
        what += std::string(SectionName(use->section)) + " ";
      }
      if (use->section != UseSection::contains &&
          use->section != UseSection::requires_) {
        what += "uses ";
      }
      what += ShownText(at.name);
      if (!at.in_path.empty()) what += " in '" + ShownText(at.in_path) + "'";
      lines.push_back({what, Where(use->at), FileOf(at.resolved, "(unresolved)")});
    }
    for (const CreditedUse* use : includes) {
      const SourceUse& at = UseAt(use->at);
      lines.push_back({name + " includes " + ShownText(at.name), Where(use->at),
                       FileOf(at.resolved, "(not found)")});
    }
    for (const UnitUser& user : project.users[unit]) {
      std::string what =
          user.user == kNoId
              ? name + " used outside a unit"
              : name + " used by " + ShownText(graph.units[user.user].name) +
                    " (" + std::string(SectionName(user.section)) + ")";
      lines.push_back({what, Where(user.at), ""});
    }
    WriteBlock(out.text, lines, "  ");
    out.text += '\n';
    HandOnFullChunk(out);
  }

  void Lists() {
    const UnitGraph& graph = project.graph;
    std::vector<Line> lines;
    for (const UnresolvedName& name : project.unresolved) {
      for (UseRef at : name.uses) {
        lines.push_back({"unresolved " + ShownText(name.name), Where(at), ""});
      }
    }
    for (const Duplicate& duplicate : project.duplicates) {
      const UnitNode& node = graph.units[duplicate.unit];
      lines.push_back({"duplicate " + ShownText(node.name),
                       FileOf(duplicate.file, ""),
                       "(first: " + FileOf(node.file, "") + ")"});
    }
    for (UnitId unit : project.orphans) {
      const UnitNode& node = graph.units[unit];
      lines.push_back({"orphan " + ShownText(node.name), FileOf(node.file, ""), ""});
    }
    WriteBlock(out.text, lines, "");
  }
};

}  // namespace

void WriteUnitsReport(const ReportInput& input, ReportSink& sink) {
  ChunkedText out{sink, ""};
  static const SourceFacts kNoFacts;
  static const ProjectGraph kNoGraph;
  UnitsText text{input.facts ? *input.facts : kNoFacts,
                 input.project ? *input.project : kNoGraph, out};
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
