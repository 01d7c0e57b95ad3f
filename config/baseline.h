// The baseline of a project's rules: the violations it has accepted for
// now, so that a check fails only on new ones. One violation a line, keyed
// on what stays the same while the code does not change there (the rule's
// name and the subject, as graph/rules.h describes them), sorted, so that a
// baseline diffs line by line:
//
//   unitxref baseline 1
//   core-no-ui<TAB>Core.Utils -> Vcl.Forms
//   no-interface-cycles<TAB>A -> B -> A
//
// The first line names the format and its version. Blank lines and lines
// beginning with "#" are ignored. A tab, line feed, carriage return or
// backslash inside a field is written \t, \n, \r, \\.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "config/config_error.h"
#include "graph/rules.h"

struct BaselineEntry {
  std::string rule;
  std::string subject;
  uint32_t line = 0;  // in the baseline file, for messages
};

inline constexpr std::string_view kBaselineHeader = "unitxref baseline 1";

// The baseline of `violations`: the header, then each (rule, subject) once,
// in byte order.
std::string WriteBaseline(const std::vector<Violation>& violations);

// Reads a baseline's text; `file_name` names it in the errors appended to
// `errors` (a missing or other header, a line without its tab, a bad
// escape). The entries that could be read are given even then.
std::vector<BaselineEntry> ReadBaseline(std::string_view text,
                                        std::string_view file_name,
                                        std::vector<ConfigError>& errors);

// A check against a baseline: the violations it does not hold, how many
// it held, and its entries that no violation matched any more.
struct BaselineMatch {
  std::vector<Violation> fresh;
  size_t ignored = 0;
  std::vector<BaselineEntry> stale;
};
BaselineMatch MatchBaseline(const std::vector<Violation>& violations,
                            const std::vector<BaselineEntry>& baseline);
