// Failure reporting: the ErrorGuard around the scan with the three messages
// of ReportError, FatalDiagnostic outside it, the device-error prompt and the
// start-up failure message.
#pragma once

#include <functional>
#include <optional>
#include <source_location>
#include <string>
#include <string_view>

#include "platform/registers.h"
#include "runtime/errors.h"
#include "services/vectors.h"

// Makes failure handling the program's: errors raised outside a guard go to
// FatalDiagnostic, and device errors to the device-error prompt. The source
// that calls it is the program's main module, which the diagnostic names.
void InstallFailureHandling(
    std::source_location main_module = std::source_location::current());

// Runs `operation`; gives the error that ended it, or nothing when it
// returned normally. Working memory taken inside is released on an error.
std::optional<RunError> ErrorGuard(const std::function<void()>& operation);

void ReportError(ErrorCode code);
[[noreturn]] void FatalDiagnostic(ErrorCode code, std::source_location where);
// The handler of interrupt 24h: puts the device error to the user.
void CriticalErrorHandler(reg& registers, pc::Flags& flags);
// Ends a program that could not start.
[[noreturn]] void StartupFailure();
// Where the installed error-message file lies, relative to the program's
// directory, with a trailing '/': the build derives it from the install
// layout (bin/ and share/unitxref/ by default).
inline constexpr std::string_view kMessageDirectoryFromProgram =
    UNITXREF_MESSAGE_DIRECTORY_FROM_PROGRAM;

// The message text for `code` from the error-message file, or "" when the
// file is missing or has no text for it. The file is looked for in the
// current directory, in the installed data directory, then beside the
// program.
std::string ErrorMessageText(ErrorCode code);
