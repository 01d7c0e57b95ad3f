// Explaining a unit's uses under a configuration: the file's own text read
// with every branch finds each use any configuration could read; the
// directive machine's records of the configuration's reading, with where
// each branch begins and ends, say which branches stand around it and why
// each is read or not.
#include "scan/modern_explain.h"

#include <string>

#include "config/ascii_text.h"
#include "scan/line_ends.h"

namespace {

// Every dotted part compared without regard to ASCII case.
bool SameName(std::string_view a, std::string_view b) {
  return SameWithoutCase(a, b);
}

std::string_view ReadName(BranchState reading) {
  switch (reading) {
    case BranchState::taken: return "read";
    case BranchState::skipped: return "not read";
    case BranchState::unknown: break;
  }
  return "read, undecided (conditional)";
}

}  // namespace

void ExplainUses(const ModernPass& pass, const DirectiveState& state,
                 std::string_view text, const ModernSource& every,
                 std::string_view unit, ModernSource& source) {
  for (const ModernName& name : every.names) {
    if (name.kind != NameKind::unit || !SameName(name.name, unit)) continue;
    size_t at = static_cast<size_t>(name.name.data() - text.data());
    std::vector<size_t> around;
    BranchState reading = BranchState::taken;
    for (size_t record = 0; record < pass.spans.size(); ++record) {
      auto [begin, end] = pass.spans[record];
      if (begin == ModernPass::kNoSpan || begin > at || end < at) continue;
      around.push_back(record);
      BranchState here = state.branches[record].reading;
      if (here == BranchState::skipped) {
        reading = here;
      } else if (here == BranchState::unknown &&
                 reading == BranchState::taken) {
        reading = here;
      }
    }
    std::string line = std::to_string(name.line) + ": " +
                       std::string(name.name) + ": " +
                       std::string(ReadName(reading));
    if (around.empty()) line += ", in no conditional";
    source.explained.push_back(line);
    for (size_t record : around) {
      const BranchRecord& branch = state.branches[record];
      source.explained.push_back(
          "  line " + std::to_string(branch.line) + ": {$" + branch.directive +
          "}: " + std::string(ReadingName(branch.reading)) + ": " + branch.why);
    }
  }
}
