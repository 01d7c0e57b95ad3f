// The Condition attributes of MSBuild files (Delphi's .dproj), evaluated
// against the properties set so far: quoted strings with "$(NAME)" in
// them, == and != (without regard to case), < > <= >= between numbers,
// !, and, or, parentheses. Exists() and the other functions ask about the
// disk or the build machine, which a reading of the sources does not see:
// they are false.
#pragma once

#include <functional>
#include <string>
#include <string_view>

// A property's value by name; "" for one not set, as in MSBuild.
using PropertyValue = std::function<std::string(std::string_view name)>;

// An empty condition is true. A condition that does not parse is false.
bool EvaluateMsBuildCondition(std::string_view condition,
                              const PropertyValue& property);
