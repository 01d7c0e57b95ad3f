// What a configuration adds to the modern reading's pass: directives
// evaluated by the directive machine, includes read in place, the mode's
// nesting of comments and the units the compiler adds by itself.
#pragma once

#include <cstdint>
#include <string_view>

#include "scan/modern_directive.h"
#include "scan/modern_pass.h"

// Under a configuration that follows includes: the include `name`, named
// by a directive on `line`, read in place when it is found (true), or the
// cycle or the depth that stops it named in the source's problems (true
// for a cycle: the include's text is being read further out).
bool FollowInclude(ModernPass& pass, std::string_view name, uint32_t line);

// Whether comments nest in a mode: Free Pascal's own, FPC and OBJFPC.
bool ModeNests(std::string_view mode);

// A directive under a configuration: the machine decides the reading after
// it, and the clause follows the branches read only.
void ConfiguredDirective(ModernPass& pass, const ModernDirective& directive,
                         std::string_view body, const char* at);

// The units the compiler adds by itself, named once, where the first clause
// of a unit, program or library opens or at its end: by then the mode is
// the one the compiler loads them in.
void NameImplicitUnits(ModernPass& pass, const char* at);
