// The ErrorGuard and ReportError.
#include "driver/error_guard.h"

#include "runtime/console.h"
#include "runtime/formatter.h"
#include "runtime/memory.h"

// Runs an operation inside a GuardScope and hands a thrown RunError back as a value, so callers
// test an optional instead of catching; ReportError prints the code of such an error.
std::optional<RunError> ErrorGuard(const std::function<void()>& operation) {
  size_t mark = WorkMark();
  try {
    // Declared inside the try, so the scope has ended before the handler runs.
    GuardScope guard;
    operation();
  } catch (const RunError& error) {
    WorkRelease(mark);
    return error;
  }
  return std::nullopt;
}

void ReportError(ErrorCode code) {
  switch (code) {
    case kErrorWorkMemory:
      WriteString("\nERROR: Out of Memory.\n");
      break;
    case kErrorCannotOpen:
      WriteString("\nERROR: Impossible to Open File.\n");
      break;
    default:
      WriteFormatted("\nERROR: %\n", {static_cast<int>(code)});
      break;
  }
}
