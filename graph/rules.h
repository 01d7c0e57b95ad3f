// The rules a project sets on its unit graph, as its configuration file
// states them, and what checking them finds. The records are plain data:
// the configuration reader fills the rules, the check fills the violations,
// and a baseline file holds violations to be ignored.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Which cycles a rule forbids, or which ones fail a run: none, those whose
// every use is an interface use (the compilers reject them), or any.
enum class CycleLevel : uint8_t { none, interface_, any };

// One [[forbid]] table. Either `from` and `to` are set (no unit whose name
// matches a `from` pattern may use a unit whose name matches a `to`
// pattern), or `cycles` is (no cycle of that level may exist).
struct ForbidRule {
  std::string name;
  std::vector<std::string> from;  // name patterns: '*' any run, no case
  std::vector<std::string> to;
  CycleLevel cycles = CycleLevel::none;
  uint32_t line = 0;  // where the rule stands in its file, for messages
};

// One broken rule. `subject` says what broke it in a form that stays the
// same from run to run while the code does not change there: "A -> B" for
// a forbidden use, the cycle "A -> B -> A" (starting at its smallest name)
// for a forbidden cycle. A baseline matches violations on rule and subject;
// the file and line point at the use that shows it.
struct Violation {
  std::string rule;
  std::string subject;
  std::string file;
  uint32_t line = 0;
  // The uses that show it, as edges of the unit graph that was checked:
  // the one forbidden use, or the cycle's uses in order.
  std::vector<uint32_t> uses;
};
