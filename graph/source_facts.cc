// The names the reports give to sections and kinds.
#include "graph/source_facts.h"

// The views refer to string literals, so they stay valid for the whole run and callers need not
// copy them.
std::string_view SectionName(UseSection section) {
  switch (section) {
    case UseSection::interface_:
      return "interface";
    case UseSection::implementation:
      return "implementation";
    case UseSection::program_uses:
      return "uses";
    case UseSection::contains:
      return "contains";
    case UseSection::requires_:
      return "requires";
    case UseSection::implicit:
      return "implicit";
  }
  // Reached only by a value that is none of the enumerators, such as one cast from an integer;
  // every enumerator returns above.
  return "uses";
}

std::string_view UnitKindName(UnitKind kind) {
  switch (kind) {
    case UnitKind::unit:
      return "unit";
    case UnitKind::program:
      return "program";
    case UnitKind::library:
      return "library";
    case UnitKind::package:
      return "package";
    case UnitKind::external:
      return "external";
  }
  // Likewise only for a value outside the enumerators, which then reads as a unit that no file
  // declares.
  return "external";
}
