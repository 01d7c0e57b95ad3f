// Failures outside the ErrorGuard: FatalDiagnostic with the message from
// the error-message file, and the start-up failure message.
#pragma once

#include <source_location>
#include <string>
#include <string_view>

#include "runtime/errors.h"

// Makes failure handling the program's: errors raised outside a guard go to
// FatalDiagnostic, and device errors to the device-error prompt. The source
// that calls it is the program's main module, which the diagnostic names.
void InstallFailureHandling(
    std::source_location main_module = std::source_location::current());

// The diagnostic on the screen's last row (the module and position, or the
// short form for the memory and stack errors), the message, and a wait for
// a key when there is a keyboard; then the end with the code's low byte.
[[noreturn]] void FatalDiagnostic(ErrorCode code, std::source_location where);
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
