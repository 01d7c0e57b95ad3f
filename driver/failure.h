// Failure reporting: the three messages of ReportError, FatalDiagnostic, the
// device-error prompt and the start-up failure message.
#pragma once

#include <source_location>
#include <string>

#include "driver/errors.h"
#include "platform/registers.h"
#include "platform/vectors.h"

void ReportError(ErrorCode code);
[[noreturn]] void FatalDiagnostic(ErrorCode code, std::source_location where);
// The handler of interrupt 24h: puts the device error to the user.
void CriticalErrorHandler(reg& registers, pc::Flags& flags);
// Ends a program that could not start.
[[noreturn]] void StartupFailure();
// The message text for `code` from the error-message file, or "" when the
// file is missing or has no text for it.
std::string ErrorMessageText(ErrorCode code);
