// What an IDE's project file says about one build of it: Lazarus projects
// (.lpi) and packages (.lpk), Delphi projects (.dproj). The main source,
// the project's files, the unit and include search paths, the defines, the
// mode and Delphi's unit scope names, for a build chosen by name (a Lazarus
// build mode; a Delphi configuration and platform) and a target.
//
// Paths are given as the file writes them, relative to the project file's
// directory, with "\" turned into "/" and the macros the program knows
// expanded. A path that names a macro it does not know ($(LazarusDir),
// $(BDS)) is left out with a warning naming the macro, so that nothing is
// left out silently.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "config/config_error.h"

enum class ProjectKind : uint8_t { lazarus_project, lazarus_package,
                                   delphi_project };

// The kind by the file name's extension (any case), or nullopt.
std::optional<ProjectKind> ProjectKindOf(std::string_view file_name);

struct ProjectChoice {
  std::string target = "";      // "linux-x86_64"; "" leaves $(TargetOS)
                                // unknown
  std::string build_mode = "";  // Lazarus; "" for the project's default
  std::string config = "";      // Delphi, "Debug"; "" for the file's default
  std::string platform = "";    // Delphi, "Win32" or "Win64"; "" likewise
};

struct ProjectSettings {
  std::string main_source;  // "" for a package
  std::vector<std::string> files;
  std::vector<std::string> unit_paths;
  std::vector<std::string> include_paths;
  std::vector<std::string> defines;    // "NAME" or "NAME=VALUE"
  std::vector<std::string> undefines;  // names
  std::string mode;                    // lower case; "" when not said
  std::vector<std::string> scopes;     // Delphi's unit scope names
  // What the program could not follow, by line: unknown macros, scripts
  // of the IDE it does not run.
  std::vector<ConfigError> warnings;
};

// Reads the text of a project file of `kind`; `file_name` names it in the
// errors (appended to `errors`: malformed XML with its line, an unknown
// build mode, configuration or platform) and warnings. False on an error.
bool ReadProjectFile(ProjectKind kind, std::string_view text,
                     std::string_view file_name, const ProjectChoice& choice,
                     ProjectSettings& settings,
                     std::vector<ConfigError>& errors);

// The readers of each kind, which ReadProjectFile chooses between.
bool ReadLazarusFile(bool package, std::string_view text,
                     std::string_view file_name, const ProjectChoice& choice,
                     ProjectSettings& settings,
                     std::vector<ConfigError>& errors);
bool ReadDelphiProject(std::string_view text, std::string_view file_name,
                       const ProjectChoice& choice, ProjectSettings& settings,
                       std::vector<ConfigError>& errors);
