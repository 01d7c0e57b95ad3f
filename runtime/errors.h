// Run-time errors: an ErrorCode raised where a failure happens, carrying the
// place in our source where it arose. A raise never returns to the raiser:
// while an error guard is active it throws the error to that guard, and
// otherwise it takes the fatal route that failure handling registered at
// start (the program aborts when none is registered).
#pragma once

#include <cstdint>
#include <source_location>

using ErrorCode = uint16_t;

enum : ErrorCode {
  kErrorBreak = 0,
  kErrorCursor = 1001,
  kErrorStack = 1002,
  kErrorWorkMemory = 1003,
  kErrorLastingMemory = 1007,
  kErrorNotWritable = 1012,
  kErrorExtraArgument = 1025,
  kErrorTextTooLong = 1026,
  kErrorCannotOpen = 1027,
  kErrorWriteFailed = 2001,
  kErrorStringTooLong = 2008,
};

// What travels from the raise to the error guard.
struct RunError {
  ErrorCode code;
  std::source_location where;
};

[[noreturn]] void RaiseError(
    ErrorCode code,
    std::source_location where = std::source_location::current());

// Where a raise goes when no guard is active; it must not return.
using FatalRoute = void (*)(ErrorCode code, std::source_location where);
void SetFatalRoute(FatalRoute route);

// The guard's side of the contract: while a GuardScope lives, a raise throws
// RunError instead of taking the fatal route.
struct GuardScope {
  GuardScope();
  ~GuardScope();
  GuardScope(const GuardScope&) = delete;
  GuardScope& operator=(const GuardScope&) = delete;
};
bool ErrorGuardActive();
