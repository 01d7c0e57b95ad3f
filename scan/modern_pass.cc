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
  found.line = LineAt(pass, at);
  if (pass.include_line != 0) found.line = pass.include_line;
  found.name = name;
  found.conditional = pass.reading == BranchState::unknown;
  pass.out.names.push_back(found);
}
