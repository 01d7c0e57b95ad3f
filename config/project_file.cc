// Which reader a project file goes to, by its extension.
#include "config/project_file.h"

#include "config/ascii_text.h"

// Sorts a file name into a kind by its extension, then sends a kind to one of two readers and
// returns that reader's result as it is. The two steps share no state, so a caller has to test the
// optional before passing the kind on.
std::optional<ProjectKind> ProjectKindOf(std::string_view file_name) {
  size_t dot = file_name.rfind('.');
  if (dot == std::string_view::npos) return std::nullopt;
  // The dot stays part of the extension, so "a/b.LPI" is compared as ".lpi".
  std::string extension = AsciiLower(file_name.substr(dot));
  if (extension == ".lpi") return ProjectKind::lazarus_project;
  if (extension == ".lpk") return ProjectKind::lazarus_package;
  if (extension == ".dproj") return ProjectKind::delphi_project;
  return std::nullopt;
}

bool ReadProjectFile(ProjectKind kind, std::string_view text,
                     std::string_view file_name, const ProjectChoice& choice,
                     ProjectSettings& settings,
                     std::vector<ConfigError>& errors) {
  if (kind == ProjectKind::delphi_project) {
    return ReadDelphiProject(text, file_name, choice, settings, errors);
  }
  // Both Lazarus kinds go to one reader; the flag tells it which of them this is.
  return ReadLazarusFile(kind == ProjectKind::lazarus_package, text,
                         file_name, choice, settings, errors);
}
