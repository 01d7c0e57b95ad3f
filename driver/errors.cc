// Raising ErrorCodes and the ErrorGuard around the scan.
#include "driver/errors.h"

#include "driver/failure.h"
#include "driver/memory.h"

namespace {
// Counts the ErrorGuard calls now running, nested ones included; RaiseError throws while it is
// above zero and otherwise goes to FatalDiagnostic.
int guard_depth = 0;
}  // namespace

void RaiseError(ErrorCode code, std::source_location where) {
  if (guard_depth > 0) throw RunError{code, where};
  FatalDiagnostic(code, where);
}

std::optional<RunError> ErrorGuard(const std::function<void()>& operation) {
  size_t mark = WorkMark();
  ++guard_depth;
  try {
    operation();
  } catch (const RunError& error) {
    --guard_depth;
    WorkRelease(mark);
    return error;
  } catch (...) {
    // Other exceptions travel on, but the depth drops first, or a later raise would throw with no
    // guard to catch it.
    --guard_depth;
    throw;
  }
  --guard_depth;
  return std::nullopt;
}

bool ErrorGuardActive() { return guard_depth > 0; }
