// What a configuration adds to the modern reading's pass: each directive
// given to the directive machine, the conditionals' structure over the
// branches read only, and the units the compiler adds by itself.
#include <string_view>

#include "config/ascii_text.h"
#include "scan/modern_pass.h"

bool ModeNests(std::string_view mode) {
  return SameWithoutCase(mode, "FPC") || SameWithoutCase(mode, "OBJFPC");
}

void ConfiguredDirective(ModernPass& pass, const ModernDirective& directive,
                         std::string_view body, const char* at) {
  DirectiveState& state = *pass.directives;
  BranchState before = pass.reading;
  bool was_read = before != BranchState::skipped;
  bool one_read = !state.open.empty() && state.open.back().surely_taken;
  bool else_seen = !state.open.empty() && state.open.back().else_seen;
  pass.reading = ApplyDirective(state, body, LineAt(pass, at));
  switch (directive.meaning) {
    case DirectiveMeaning::none:
      break;
    case DirectiveMeaning::include:
      if (was_read) Record(pass, NameKind::include, directive.include, at);
      break;
    case DirectiveMeaning::open_branches:
      OpenBranches(pass.branches, pass.clause);
      break;
    case DirectiveMeaning::else_branch:
    case DirectiveMeaning::elseif_branch:
      // The machine takes no branch after an {$ELSE}; neither does this.
      if (!else_seen) {
        pass.clause = NextConfiguredBranch(pass.branches, pass.clause, was_read);
      }
      break;
    case DirectiveMeaning::close_branches:
      pass.clause = CloseConfiguredBranches(pass.branches, pass.clause,
                                            was_read, one_read);
      break;
    case DirectiveMeaning::nesting_on:
    case DirectiveMeaning::nesting_off:
      if (was_read) {
        pass.nested = directive.meaning == DirectiveMeaning::nesting_on;
      }
      break;
  }
}

void NameImplicitUnits(ModernPass& pass, const char* at) {
  if (!pass.implicit_due) return;
  pass.implicit_due = false;
  if (pass.header != UnitKind::unit && pass.header != UnitKind::program &&
      pass.header != UnitKind::library) {
    return;
  }
  const DirectiveState& state = *pass.directives;
  auto name = [&](std::string_view unit, bool conditional) {
    ModernName found;
    found.section = UseSection::implicit;
    found.line = LineAt(pass, at);
    found.name = unit;
    found.conditional = conditional;
    pass.out.names.push_back(found);
  };
  name("System", false);
  if (state.dialect == Dialect::delphi) {
    name("SysInit", false);
  } else if (state.mode == "objfpc" || state.mode == "delphi" ||
             state.mode == "delphiunicode" || !state.mode_certain) {
    // A mode set in undecided text may be one of them.
    name("ObjPas", !state.mode_certain);
  }
}

