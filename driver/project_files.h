// The files a run reads before its scan: the project's .unitxref.toml (or
// the one --config names), whose settings go into the same Options record
// that the command line fills, and the baseline of --baseline.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "config/config_error.h"
#include "config/project_config.h"
#include "driver/options.h"
#include "report/graph_analysis.h"

// The project file's settings under the command line's: its masks when
// the command line gives none; -r when either sets it; its unit and
// include paths, scopes and excludes before the command line's; its rules.
// A project file means the modern reading.
void ApplyProjectConfig(const ProjectConfig& config, Options& options);

// Reads the file --config names, or .unitxref.toml in the current
// directory when there is one, and applies it. What is wrong with it (a
// --config file that cannot be read too) goes to `errors`, each with the
// file and line, and then nothing is applied.
void ApplyProjectFile(Options& options, std::vector<ConfigError>& errors);

// Reads the baseline that --baseline names into `analysis`; what is wrong
// with it goes to `errors`.
void ReadBaselineFile(const Options& options, GraphAnalysis& analysis,
                      std::vector<ConfigError>& errors);

// Reads the whole of a small text file (a project file, a baseline) into
// `text`: missing (no such file or directory) or failed with the reason in
// `why`; a file of more than `limit` bytes fails.
enum class TextRead { ok, missing, failed };
TextRead ReadTextFile(const std::string& path, size_t limit, std::string& text,
                      std::string& why);

// Writes `text` as the whole of a new file at `path` (one there is
// replaced); false with the reason in `why` when it cannot.
bool WriteTextFile(const std::string& path, std::string_view text,
                   std::string& why);
