// A baseline: the violations a project has accepted for now, by rule and
// subject, so that a check fails only on new ones and names the accepted
// ones that are gone.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <vector>

#include "graph/rules.h"

// What identifies an accepted violation: its rule and its subject.
struct BaselineKey {
  std::string rule;
  std::string subject;
};

// What a baseline file records for `violations`: each (rule, subject) once,
// sorted by rule, then subject.
std::vector<BaselineKey> BaselineKeysOf(std::span<const Violation> violations);

struct BaselineComparison {
  std::vector<size_t> fresh;    // violations the baseline does not hold
  std::vector<size_t> ignored;  // violations it holds
  std::vector<size_t> stale;    // its entries that no violation matches
};

// Matches violations to baseline entries on the rule's name (exactly) and
// the subject (without regard to ASCII case, as unit names are compared:
// a name first written in another case elsewhere does not make a new
// violation). Indices ascending.
BaselineComparison CompareWithBaseline(std::span<const Violation> violations,
                                       std::span<const BaselineKey> baseline);
