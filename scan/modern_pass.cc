// The two steps of the modern reading's pass that what a configuration
// adds takes too: the line of a place, and recording a name found there.
#include "scan/modern_pass.h"

#include "scan/line_ends.h"

uint32_t LineAt(ModernPass& pass, const char* at) {
  pass.line += static_cast<uint32_t>(CountLineEnds(pass.line_at, at, pass.end));
  pass.line_at = at;
  return pass.line;
}

void Record(ModernPass& pass, NameKind kind, std::string_view name,
            const char* at) {
  ModernName found;
  found.kind = kind;
  bool in_clause = pass.clause != ClauseState::outside;
  found.section = in_clause ? pass.clause_section : pass.section;
  found.own_section = in_clause ? pass.clause_own : pass.own_section;
  // Inside an include the names take the directive's line, and its own
  // lines are not counted: the count goes on from where it stands.
  found.line =
      pass.include_line != 0 ? pass.include_line : LineAt(pass, at);
  found.name = name;
  found.conditional = pass.reading == BranchState::unknown;
  pass.out.names.push_back(found);
}
