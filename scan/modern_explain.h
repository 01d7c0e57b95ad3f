// Explaining a unit under a configuration: for each of its uses in a
// file's own text, whether the configuration reads it, and the branches
// around it with their directives and reasons.
#pragma once

#include <string_view>

#include "config/directives.h"
#include "scan/modern_pass.h"

// `source.explained` for the uses of `unit` in `text`, which `every` is
// the reading of with every branch, from the branch records of `state`
// and their spans in `pass`.
void ExplainUses(const ModernPass& pass, const DirectiveState& state,
                 std::string_view text, const ModernSource& every,
                 std::string_view unit, ModernSource& source);
