// Writing the modern JSON object: the names, then the unit graph's lists.
#include "report/unit_json_report.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "report/json_report.h"
#include "report/quoted_text.h"

namespace {

// Builds the JSON object as text in one ChunkedText, reading the source facts and the project
// graph through references that must outlive the struct. WriteUnitJsonReport opens the object, has
// AppendFilesAndNames put its members in, calls the four list methods and closes the brace. Each
// of those lists begins with its own comma, so a member must stand in the object before the first
// of them runs. A use is a pair of indexes into the facts, which therefore have to be the ones the
// graph was made from.
struct UnitJson {
  const SourceFacts& facts;
  const ProjectGraph& project;
  ChunkedText& out;
  const std::vector<UnitMetrics>* metrics = nullptr;  // by unit, or none

  void Quoted(std::string_view text) {
    AppendQuoted(out.text, text, Escapes::json);
  }

  // The id is an index into the facts, so kNoId has to be caught before the lookup; it becomes a
  // bare null, not a quoted word.
  void FileOrNull(FileId file) {
    if (file == kNoId) {
      out.text += "null";
    } else {
      Quoted(facts[file].name);
    }
  }

  void Use(const CreditedUse& credited) {
    const SourceUse& use = facts[credited.at.file].uses[credited.at.use];
    out.text += "{\"name\": ";
    Quoted(use.name);
    out.text += ", \"section\": ";
    Quoted(SectionName(credited.section));
    out.text += ", \"file\": ";
    Quoted(facts[credited.at.file].name);
    out.text += ", \"line\": " + std::to_string(use.line);
    // Only a configuration's reading has uses it could not decide.
    if (use.conditional) out.text += ", \"conditional\": true";
    // An include has no "in" member at all, while a unit always has one, null when no path was
    // written.
    if (use.kind == NameKind::unit) {
      out.text += ", \"in\": ";
      if (use.in_path.empty()) {
        out.text += "null";
      } else {
        Quoted(use.in_path);
      }
    }
    out.text += ", \"resolved\": ";
    FileOrNull(use.resolved);
    out.text += '}';
  }

  // The unit's uses or includes, as a list.
  void Uses(UnitId unit, NameKind kind) {
    out.text += '[';
    // A flag and not the index decides the comma, because entries of the other kind are skipped.
    // With an include, a unit and an include, the list of includes gets one comma; with none it
    // closes as "[]" on the same line.
    bool first = true;
    for (const CreditedUse& credited : project.uses[unit]) {
      const SourceUse& use = facts[credited.at.file].uses[credited.at.use];
      if (use.kind != kind) continue;
      out.text += first ? "\n     " : ",\n     ";
      first = false;
      Use(credited);
    }
    out.text += first ? "]" : "\n    ]";
  }

  // "fan_in" and "fan_out" by section, with "units" the distinct units
  // of all sections, and "depth".
  void Metrics(const UnitMetrics& figures) {
    // The comma after every section is right because "units" always follows. That total is passed
    // in and not added up here, since a unit met in two sections would then count twice.
    auto fans = [&](std::string_view name,
                    const std::array<uint32_t, kSectionCount>& by_section,
                    uint32_t units) {
      out.text += "\"";
      out.text += name;
      out.text += "\": {";
      for (int section = 0; section < kSectionCount; ++section) {
        out.text += "\"";
        out.text += SectionName(static_cast<UseSection>(section));
        out.text += "\": " + std::to_string(by_section[section]) + ", ";
      }
      out.text += "\"units\": " + std::to_string(units) + "}";
    };
    out.text += ",\n   \"metrics\": {";
    fans("fan_in", figures.fan_in, figures.fan_in_units);
    out.text += ", ";
    fans("fan_out", figures.fan_out, figures.fan_out_units);
    out.text += ", \"depth\": " + std::to_string(figures.depth) + "}";
  }

  void Units() {
    out.text += ",\n \"units\": [";
    const UnitGraph& graph = project.graph;
    bool first = true;
    // External units are skipped but keep their ids, so the same id still finds the unit's entry
    // in the lists of uses and in the metrics.
    for (UnitId unit = 0; unit < graph.UnitCount(); ++unit) {
      const UnitNode& node = graph.units[unit];
      if (node.kind == UnitKind::external) continue;
      out.text += first ? "\n  " : ",\n  ";
      first = false;
      out.text += "{\"name\": ";
      Quoted(node.name);
      out.text += ", \"kind\": ";
      Quoted(UnitKindName(node.kind));
      out.text += ", \"file\": ";
      FileOrNull(node.file);
      out.text += ",\n   \"uses\": ";
      Uses(unit, NameKind::unit);
      out.text += ",\n   \"includes\": ";
      Uses(unit, NameKind::include);
      // Without an analysis the member is left out whole, not written with zeros.
      if (metrics != nullptr) Metrics((*metrics)[unit]);
      out.text += '}';
      HandOnFullChunk(out);
    }
    out.text += first ? "]" : "\n ]";
  }

  void Unresolved() {
    out.text += ",\n \"unresolved\": [";
    bool first = true;
    for (const UnresolvedName& name : project.unresolved) {
      out.text += first ? "\n  " : ",\n  ";
      first = false;
      out.text += "{\"name\": ";
      Quoted(name.name);
      out.text += ", \"used_by\": [";
      for (size_t at = 0; at < name.uses.size(); ++at) {
        if (at > 0) out.text += ", ";
        out.text += "{\"file\": ";
        Quoted(facts[name.uses[at].file].name);
        const SourceUse& use = facts[name.uses[at].file].uses[name.uses[at].use];
        out.text += ", \"line\": " + std::to_string(use.line);
        if (use.conditional) out.text += ", \"conditional\": true";
        out.text += "}";
      }
      out.text += "]}";
      HandOnFullChunk(out);
    }
    out.text += first ? "]" : "\n ]";
  }

  void Duplicates() {
    out.text += ",\n \"duplicates\": [";
    const UnitGraph& graph = project.graph;
    bool first = true;
    // The loop head has no step: the inner loop moves the index past all entries of one unit. For
    // units 4, 4, 7 it writes one object with two files in "also", then one with a single file.
    // The entries of a unit must be adjacent, or it would get two objects. The inner loop takes at
    // least the entry the unit was read from, so the outer one ends.
    for (size_t at = 0; at < project.duplicates.size();) {
      UnitId unit = project.duplicates[at].unit;
      out.text += first ? "\n  " : ",\n  ";
      first = false;
      out.text += "{\"name\": ";
      Quoted(graph.units[unit].name);
      out.text += ", \"file\": ";
      FileOrNull(graph.units[unit].file);
      out.text += ", \"also\": [";
      for (bool first_also = true;
           at < project.duplicates.size() && project.duplicates[at].unit == unit;
           ++at, first_also = false) {
        if (!first_also) out.text += ", ";
        Quoted(facts[project.duplicates[at].file].name);
      }
      out.text += "]}";
    }
    out.text += first ? "]" : "\n ]";
  }

  void Orphans() {
    out.text += ",\n \"orphans\": [";
    const UnitGraph& graph = project.graph;
    // No entry is skipped here, so the index alone tells where a comma goes.
    for (size_t at = 0; at < project.orphans.size(); ++at) {
      const UnitNode& node = graph.units[project.orphans[at]];
      out.text += at == 0 ? "\n  " : ",\n  ";
      out.text += "{\"name\": ";
      Quoted(node.name);
      out.text += ", \"file\": ";
      FileOrNull(node.file);
      out.text += '}';
    }
    out.text += project.orphans.empty() ? "]" : "\n ]";
  }
};

}  // namespace

void WriteUnitJsonReport(const ReportInput& input, ReportSink& sink) {
  // The opening text ends in a comma, so the text appended next must begin with a member and not
  // with a comma of its own.
  ChunkedText out{sink,
                  "{\"version\": " + std::to_string(kJsonVersion) + ",\n "};
  AppendFilesAndNames(out, input.reading);
  // Input without facts or graph gives empty lists; the empty objects are static so that the
  // references in UnitJson have something lasting to bind to.
  static const SourceFacts kNoFacts;
  static const ProjectGraph kNoGraph;
  UnitJson json{input.facts ? *input.facts : kNoFacts,
                input.project ? *input.project : kNoGraph, out};
  // An empty vector counts as no metrics, because Units would index it by unit.
  if (input.analysis != nullptr && !input.analysis->metrics.empty()) {
    json.metrics = &input.analysis->metrics;
  }
  json.Units();
  json.Unresolved();
  json.Duplicates();
  json.Orphans();
  out.text += "}\n";
  HandOnRest(out);
}
