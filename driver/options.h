// The command line: options wherever they stand (until "--"), and every
// other argument a mask.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "driver/config_options.h"
#include "graph/rules.h"

struct Options {
  bool modern = false;     // --modern: read as today's compilers do
  bool recursive = false;  // -r, --recursive: the masks' directory trees
  std::string format = "text";  // a report form's name (report_forms.h)
  bool help = false;
  bool version = false;
  bool quiet = false;  // -q, --quiet: no banner, notice, progress or closing
  // The unit graph's settings (each turns the modern reading on): the
  // directories of the unit and include paths and the unit scope names,
  // in order; the name patterns left out; a drawing of the read files'
  // units only.
  std::vector<std::string> unit_paths;     // -Fu, --unit-path
  std::vector<std::string> include_paths;  // -Fi, --include-path
  std::vector<std::string> scopes;         // --scope
  std::vector<std::string> excludes;       // --exclude
  bool internal = false;                   // --internal
  // One configuration (which turns the modern reading on), or every branch.
  ConfigOptions config;
  // The analyses of the unit graph, each with a report of its own (the
  // form's name in `format`): --cycles, --why=UNIT (from each --from=UNIT,
  // or from the roots), --impact=UNIT, --check (also --baseline=FILE and
  // --write-baseline=FILE).
  std::optional<CycleLevel> fail_on;  // --fail-on=; nothing: interface
  std::string why;
  std::vector<std::string> from;
  std::string impact;
  std::string baseline;        // --baseline=FILE
  std::string write_baseline;  // --write-baseline=FILE
  // --config=FILE: the project file read in place of .unitxref.toml.
  std::string config_file;
  // A drawing (dot, mermaid) of some units only: those of the cycles
  // (--only-cycles), or those within `depth` uses of `focus`.
  bool only_cycles = false;
  std::string focus;
  uint32_t depth = 1;
  // The rules of the project file (--check).
  std::vector<ForbidRule> rules;
  std::vector<std::string> masks;  // in the order given; none: the prompt
};

struct ParsedOptions {
  Options options;
  // Why the command line cannot be used (one line, without the program's
  // name), or empty.
  std::string error;
};

// Whether "/?" asks for the help, as it does of every program on Windows;
// elsewhere it is a mask like any other.
#ifdef _WIN32
inline constexpr bool kSlashQuestionIsHelp = true;
#else
inline constexpr bool kSlashQuestionIsHelp = false;
#endif

ParsedOptions ParseOptions(std::span<const std::string> arguments,
                           bool slash_question_is_help = kSlashQuestionIsHelp);

// What --help writes, and the line --version writes.
extern const std::string_view kUsageText;
extern const std::string_view kVersionLine;
