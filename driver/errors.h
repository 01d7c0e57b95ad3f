// Run-time errors: an ErrorCode raised where a failure happens, carrying the
// place in our source where it arose. Inside the ErrorGuard a raise ends the
// guarded operation; anywhere else it ends the program through
// FatalDiagnostic. A raise never returns to the raiser.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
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

// What travels from the raise to the ErrorGuard.
struct RunError {
  ErrorCode code;
  std::source_location where;
};

[[noreturn]] void RaiseError(
    ErrorCode code,
    std::source_location where = std::source_location::current());

// Runs `operation`; gives the error that ended it, or nothing when it
// returned normally. Working memory taken inside is released on an error.
std::optional<RunError> ErrorGuard(const std::function<void()>& operation);
bool ErrorGuardActive();
