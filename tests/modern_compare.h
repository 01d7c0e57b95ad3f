// The program's modern reading in the terms of the plain model in
// tests/modern_model.h, so that the two can be compared field by field,
// and a readable line for each name when they differ.
#pragma once

#include <string>
#include <vector>

#include "graph/source_facts.h"
#include "scan/modern_scanner.h"
#include "tests/modern_model.h"

inline model::Source Observed(const ModernSource& source) {
  model::Source out;
  out.header = source.header.kind;
  out.header_name = source.header.name;
  for (const ModernName& found : source.names) {
    out.names.push_back({found.kind, std::string(found.name), found.section,
                         found.own_section, found.line,
                         found.in_path.data() != nullptr,
                         std::string(found.in_path), found.conditional});
  }
  return out;
}

inline model::Source ReadByProgram(
    std::string_view text, const ModernConfiguration* config = nullptr) {
  ModernSource source;
  ReadModernSource(text, source, config);
  return Observed(source);
}

// "unit App (unit)", then a line a name: "u:Name 3 interface in 'a.pas'",
// with "~" before a section the name takes from its includer.
inline std::string Describe(const model::Source& source) {
  std::string text = source.header_name + " (" +
                     std::string(UnitKindName(source.header)) + ")\n";
  for (const model::Name& name : source.names) {
    text += (name.kind == NameKind::unit ? "u:" : "i:") + name.name + " " +
            std::to_string(name.line) + (name.own_section ? " " : " ~") +
            std::string(SectionName(name.section));
    if (name.has_in_path) text += " in '" + name.in_path + "'";
    if (name.conditional) text += " conditional";
    text += '\n';
  }
  return text;
}
