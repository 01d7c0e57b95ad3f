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

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "config/config_error.h"
#include "graph/baseline.h"

inline constexpr std::string_view kBaselineHeader = "unitxref baseline 1";

// The baseline of `keys` (as BaselineKeysOf gives them: each once,
// sorted): the header, then one line for each key in the order given.
std::string WriteBaseline(std::span<const BaselineKey> keys);

// What a baseline file holds: its entries in file order, and the line of
// each (for messages about a stale one).
struct BaselineFile {
  std::vector<BaselineKey> keys;
  std::vector<uint32_t> lines;
};

// Reads a baseline's text; `file_name` names it in the errors appended to
// `errors` (a missing or other header, a line without its tab, a bad
// escape). The entries that could be read are given even then.
BaselineFile ReadBaseline(std::string_view text, std::string_view file_name,
                          std::vector<ConfigError>& errors);
