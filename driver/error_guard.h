// The ErrorGuard around the scan, and the message that reports an error it
// caught.
#pragma once

#include <functional>
#include <optional>

#include "runtime/errors.h"

// Runs `operation`; gives the error that ended it, or nothing when it
// returned normally. Working memory taken inside is released on an error.
std::optional<RunError> ErrorGuard(const std::function<void()>& operation);

// The scan's error on the screen: "ERROR: Out of Memory.", "ERROR:
// Impossible to Open File." or "ERROR: " and the number.
void ReportError(ErrorCode code);
