// What a configuration adds to the modern reading's pass: each directive
// given to the directive machine, the conditionals' structure over the
// branches read only, and the units the compiler adds by itself.
#include "scan/modern_configured.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "config/ascii_text.h"

namespace {

// Explaining: where the branch records that a directive at `at` made and
// ended stand. `ending` is the open branch before it, `records` how many
// records there were.
void NoteSpans(ModernPass& pass, const DirectiveState& state, const char* at,
               size_t ending, size_t records) {
  bool own = pass.chain.size() <= 1;
  size_t offset = own ? static_cast<size_t>(at - pass.own_begin)
                      : ModernPass::kNoSpan;
  if (ending < pass.spans.size() && ending < records &&
      state.branches[ending].end_line != UINT32_MAX &&
      pass.spans[ending].second == ModernPass::kNoSpan && own) {
    pass.spans[ending].second = offset;
  }
  while (pass.spans.size() < state.branches.size()) {
    pass.spans.push_back({offset, ModernPass::kNoSpan});
  }
}

}  // namespace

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
  // The line serves the explanation's records and an include's names
  // only: counting lines is cumulative, so where it is not asked for the
  // next count takes the bytes in between (and an include's own lines,
  // which nothing shows, are not counted at all).
  bool line_wanted =
      state.explain || (directive.meaning == DirectiveMeaning::include &&
                        was_read && pass.include_line == 0);
  uint32_t line = line_wanted ? LineAt(pass, at) : 0;
  size_t ending = state.open.empty() ? ModernPass::kNoSpan
                                     : state.open.back().branch;
  size_t records = state.branches.size();
  pass.reading = ApplyDirective(state, body, line);
  if (state.explain) NoteSpans(pass, state, at, ending, records);
  switch (directive.meaning) {
    case DirectiveMeaning::none:
      break;
    case DirectiveMeaning::include:
      if (was_read) {
        Record(pass, NameKind::include, directive.include, at);
        size_t recorded = pass.out.names.size() - 1;
        // Looked up from the include that holds it, as the compiler does.
        if (pass.chain.size() > 1) {
          pass.out.names[recorded].holder = pass.chain.back();
        }
        if (FollowInclude(pass, directive.include, line)) {
          pass.out.names[recorded].followed = true;
        }
      }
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


namespace {

// Includes nest at most this deep, as the compiler's own limit would stop
// a runaway sooner or later.
constexpr size_t kDeepestInclude = 64;

std::string Chain(const std::vector<std::string>& chain,
                  const std::string& last) {
  std::string text;
  for (const std::string& path : chain) text += path + " -> ";
  return text + last;
}

}  // namespace

bool FollowInclude(ModernPass& pass, std::string_view name, uint32_t line) {
  const ModernConfiguration* configuration = pass.configuration;
  if (configuration == nullptr || configuration->includes == nullptr ||
      pass.chain.empty()) {
    return false;
  }
  std::string path;
  IncludeText text;
  if (!(*configuration->includes)(pass.chain.back(), name, path, text)) {
    return false;
  }
  if (std::find(pass.chain.begin(), pass.chain.end(), path) !=
      pass.chain.end()) {
    pass.out.problems.push_back("a cycle of includes: " + Chain(pass.chain, path));
    // Its text is being read already, further out: no file of its own.
    return true;
  }
  if (pass.chain.size() > kDeepestInclude) {
    pass.out.problems.push_back("includes nested deeper than 64: " +
                                Chain(pass.chain, path));
    return false;
  }
  pass.out.included.push_back(std::move(text));
  const pc::FileBytes& kept = *pass.out.included.back();
  const char* begin = kept.data();
  if (kept.size() >= 3 && std::memcmp(begin, "\xEF\xBB\xBF", 3) == 0) begin += 3;
  // The pass goes on in the include's text, then where it was.
  const char* saved_begin = pass.begin;
  const char* saved_end = pass.end;
  const char* saved_region = pass.region_end;
  const char* saved_line_at = pass.line_at;
  uint32_t saved_line = pass.line;
  uint32_t saved_include_line = pass.include_line;
  pass.begin = pass.region_end = pass.line_at = begin;
  pass.end = kept.data() + kept.size();
  pass.line = 1;
  if (pass.include_line == 0) pass.include_line = line;
  pass.chain.push_back(std::move(path));
  pass.read_text(pass);
  pass.chain.pop_back();
  pass.begin = saved_begin;
  pass.end = saved_end;
  pass.region_end = saved_region;
  pass.line_at = saved_line_at;
  pass.line = saved_line;
  pass.include_line = saved_include_line;
  return true;
}
