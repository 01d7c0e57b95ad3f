// What the modern reading found in the files of a run, file by file: what
// each declares, and each unit and include it names with its section and
// line. Resolution then says, for each name, which of these files it
// names. Plain records: the scan fills them, the unit graph is built from
// them, and the reports show them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "graph/unit_graph.h"
#include "store/usage_store.h"

// One unit of a uses clause, or one include directive, of a file.
struct SourceUse {
  NameKind kind = NameKind::unit;
  // Where it stands. A use with `own_section` false stands in no section
  // of its own file (an include's text before any "implementation"): it
  // takes the section of the directive that includes the file.
  UseSection section = UseSection::interface_;
  bool own_section = true;
  uint32_t line = 0;
  std::string name;     // as written
  std::string in_path;  // a unit's "in 'path'" as written; empty: none
  // Read in a branch that the run's configuration could not decide.
  bool conditional = false;
  // An include that the configuration read in place: what it names is
  // among its includer's uses already.
  bool followed = false;
  // An include directive that an include read in place holds: the path of
  // that include, from which it is looked up. Empty: the file holds it.
  std::string holder;
  // The file it names (an index into the run's files), or kNoId when it
  // names none of them: an unresolved unit, an include not found.
  FileId resolved = kNoId;
};

struct SourceRecord {
  std::string name;  // as the reports name the file
  std::string path;  // as it was opened
  // What it declares; external: nothing (an include, a fragment).
  UnitKind kind = UnitKind::external;
  std::string unit;  // the declared name, as written
  std::vector<SourceUse> uses;  // in text order
};

// Every file of the run in scan order; a FileId is an index here.
using SourceFacts = std::vector<SourceRecord>;

// The section's name in the reports: "interface", "implementation",
// "uses" (a program's or library's), "contains", "requires", "implicit".
std::string_view SectionName(UseSection section);
// The kind's name in the reports: "unit", "program", "library",
// "package", "external".
std::string_view UnitKindName(UnitKind kind);
