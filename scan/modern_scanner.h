// The modern reading of one source file, as today's Free Pascal and Delphi
// compilers read it: "//", "{ }" and "(* *)" comments (nested in Free
// Pascal's own modes), string literals that end at their quote or at the
// end of the line, include directives ({$I name}, {$INCLUDE 'name'},
// (*$I name*)), every branch of every conditional read with the uses
// clause standing in each where it stood at the conditional's start, and
// uses clauses of dotted names with "in 'path'" kept, ended by ";" or a
// reserved word. A package's "requires" and "contains" clauses are read
// as uses clauses are.
//
// Besides the names, the reading finds what the file declares (the header
// it begins with, if any), the section each name stands in, and the line
// of each.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "graph/unit_graph.h"
#include "store/usage_store.h"

// The file's header: `unit`, `program`, `library` or `package` and its
// (dotted) name as the first words of the text (comments and directives
// aside). UnitKind::external, with no name, when the file has none: an
// include or a fragment.
struct ModernHeader {
  UnitKind kind = UnitKind::external;
  std::string_view name;
};

// One unit of a uses clause or one include file, with where it stands.
struct ModernName {
  NameKind kind = NameKind::unit;
  // A unit's interface or implementation (a unit's uses before the word
  // "implementation" are its interface's), a program's or library's uses,
  // a package's requires or contains. A name of a file without a header
  // before any "implementation" stands in no section of its own: it has
  // `own_section` false and takes the section of whatever includes the
  // file. An include inside a clause takes the clause's section.
  UseSection section = UseSection::interface_;
  bool own_section = true;
  uint32_t line = 0;  // of the name; of the directive for an include
  std::string_view name;  // as written
  // A unit's "in 'path'": the string's text between its quotes (the first
  // string after "in", when conditionals give several); data() is null
  // when the unit has none.
  std::string_view in_path;
};

struct ModernSource {
  ModernHeader header;
  std::vector<ModernName> names;  // in text order
};

// Reads `text` into `source` (afresh). Names, the header's and the in
// paths are views into `text`. The units every unit uses implicitly
// (System, SysInit) are left out.
void ReadModernSource(std::string_view text, ModernSource& source);

// Unit names compare without regard to ASCII case; the key under which a
// name is kept says which kind of name it is too. Writes into `key`.
void ModernKey(NameKind kind, std::string_view name, std::string& key);
