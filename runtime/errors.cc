// Raising ErrorCodes: to the active guard, or down the fatal route.
#include "runtime/errors.h"

#include <cstdlib>

namespace {
int guard_depth = 0;
FatalRoute fatal_route = nullptr;
}  // namespace

void RaiseError(ErrorCode code, std::source_location where) {
  if (guard_depth > 0) throw RunError{code, where};
  if (fatal_route != nullptr) fatal_route(code, where);
  std::abort();
}

void SetFatalRoute(FatalRoute route) { fatal_route = route; }

GuardScope::GuardScope() { ++guard_depth; }
GuardScope::~GuardScope() { --guard_depth; }

bool ErrorGuardActive() { return guard_depth > 0; }
