// The project's own configuration file, .unitxref.toml: the options a
// project always wants, so that a plain `unitxref` in its directory (or
// `--config=FILE`) runs as the project wants, and the rules its unit graph
// must keep.
//
//   masks = ["src/*.pas", "src/*.inc"]
//   recursive = true
//   unit-path = ["lib"]          include-path = ["inc"]
//   scope = ["System", "Vcl"]    exclude = ["System.*"]
//   define = ["DEBUG", "LEVEL=3"]          undefine = ["ASSERTS"]
//   target = "linux-x86_64"      mode = "objfpc"
//   compiler = "delphi"  compiler-version = "35"  platform = "Win64"
//   [[forbid]]
//   name = "core-no-ui"
//   from = ["Core.*"]
//   to = ["Vcl.*", "FMX.*"]
//   [[forbid]]
//   name = "no-interface-cycles"
//   cycles = "interface"
//
// Every key is optional. An unknown key, a value of the wrong type, a
// target, mode or compiler the program does not know, and a rule that is
// neither a forbidden use nor a forbidden cycle are errors with the file
// and line.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "config/config_error.h"
#include "graph/rules.h"

struct ProjectConfig {
  std::vector<std::string> masks;
  std::optional<bool> recursive;
  std::vector<std::string> unit_paths;
  std::vector<std::string> include_paths;
  std::vector<std::string> scopes;
  std::vector<std::string> excludes;
  std::vector<std::string> defines;    // "NAME" or "NAME=VALUE"
  std::vector<std::string> undefines;  // names
  std::string target;                  // "os-cpu", "" when not given
  std::string mode;
  std::string compiler;  // "fpc" or "delphi", "" when not given
  std::string compiler_version;
  std::string platform;
  std::vector<ForbidRule> rules;
};

// Reads the text of a configuration file; `file_name` names it in the
// errors, which are appended to `errors`. What could be read is given
// even when there are errors.
ProjectConfig ReadProjectConfig(std::string_view text,
                                std::string_view file_name,
                                std::vector<ConfigError>& errors);

// The file looked for in the current directory when --config is not given.
inline constexpr std::string_view kProjectConfigName = ".unitxref.toml";
