// The report as one JSON object for other programs:
//   {"files": [every file read, in scan order],
//    "names": [{"name": ..., "kind": "unit" | "include",
//               "used_by": [...]}, ...]}
// with the names and their files in the text report's order for the
// reading. Every string is valid UTF-8 (see AppendQuoted). The modern
// reading's object goes on with the unit graph (unit_json_report.h).
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "report/report_input.h"
#include "report/report_sink.h"
#include "store/reading.h"

// Writes the whole object, also when it holds no name.
void WriteJsonReport(const ReportInput& input, ReportSink& sink);

// The members "files" and "names" with their values, as above.
void AppendFilesAndNames(ChunkedText& out, Reading reading);
// A list of strings, as ["a", "b"]: texts, or the store's names of a
// unit's files.
void AppendJsonList(std::string& out, std::span<const std::string_view> strings);
void AppendJsonList(std::string& out,
                    std::span<const std::string_view* const> strings);
