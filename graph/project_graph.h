// The unit graph of a run, built from the facts of its files once their
// names are resolved: a node for each unit, program, library and package
// that a read file declares (the first declaration of a name stands) and
// for each unit used that none declares; an edge for each use a unit makes
// in its own file or in the files it includes, transitively, each in the
// section it counts in for the unit. Beside the graph, what the reports
// show that the graph does not hold: each unit's uses and includes as it
// reads them, who uses each unit, the names that no read file declares,
// the duplicate declarations, and the orphans.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "graph/source_facts.h"
#include "graph/unit_graph.h"

// One use of the facts: the file and the use's index among its uses.
struct UseRef {
  FileId file = kNoId;
  uint32_t use = 0;
};

// A use as the unit that makes it reads it: where it is written, the
// section it counts in for the unit, and the unit it names (kNoId for an
// include).
struct CreditedUse {
  UseRef at;
  UseSection section = UseSection::interface_;
  UnitId unit = kNoId;
};

// A use of a unit seen from the unit used: the unit that makes it, or
// kNoId for a file that no unit reads (neither declaring one nor included
// by one, or a duplicate declaration), with where it is written and, for
// a unit, the section it counts in.
struct UnitUser {
  UnitId user = kNoId;
  UseRef at;
  UseSection section = UseSection::interface_;
};

// A unit name that no read file declares, as first written, with every
// use of it in scan order.
struct UnresolvedName {
  std::string name;
  std::vector<UseRef> uses;
};

// A file that declares a unit which an earlier file declares already.
struct Duplicate {
  UnitId unit = kNoId;
  FileId file = kNoId;
};

struct ProjectGraph {
  UnitGraph graph;  // its files are the run's files, FileId for FileId
  // By unit: its uses and includes in reading order, each include's text
  // in its place; empty for a unit that no read file declares.
  std::vector<std::vector<CreditedUse>> uses;
  // By unit: its users, those of units in unit order first, then those of
  // files no unit reads in scan order.
  std::vector<std::vector<UnitUser>> users;
  std::vector<UnresolvedName> unresolved;  // by name, without regard to case
  std::vector<Duplicate> duplicates;       // by unit, then scan order
  // The units (not programs, libraries or packages) that no other file
  // uses, ascending.
  std::vector<UnitId> orphans;
  // By file: the section that a use of the file without its own section
  // counts in where the first unit (in unit order) that includes the file
  // includes it; nothing for a file no unit includes.
  std::vector<std::optional<UseSection>> included_in;
};

// The graph of `facts` (their names resolved) without the units and names
// that match one of `excludes` (NameMatches): a use is left out when its
// name as written matches or when the unit it resolves to does, and a unit
// that matches is left out with its uses.
ProjectGraph BuildProjectGraph(const SourceFacts& facts,
                               std::span<const std::string> excludes);
