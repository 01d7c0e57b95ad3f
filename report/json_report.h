// The report as one JSON object for other programs:
//   {"files": [every file read, in scan order],
//    "names": [{"name": ..., "kind": "unit" | "include",
//               "used_by": [...]}, ...]}
// with the names and their files in the text report's order. Every string
// is valid UTF-8 (bytes that are not are escaped as the characters code
// page 437 shows for them).
#pragma once

#include <string>
#include <string_view>

#include "report/report_model.h"

// Writes the whole object on the current output device.
void WriteJsonReport(Reading reading);

// `text` as the body of a JSON string (without the quotes).
void AppendJsonString(std::string& out, std::string_view text);
