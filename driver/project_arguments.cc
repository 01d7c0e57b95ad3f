// Reading the project files of the command line into its options.
#include "driver/project_arguments.h"

#include "config/project_file.h"
#include "driver/project_files.h"
#include "driver/run_configuration.h"

namespace {

// The most of a project file read: no IDE writes one near this size.
constexpr size_t kLargestProjectFile = size_t{64} << 20;

// Replaces each project file among the masks by the sources it names, and adds its search paths,
// scopes, defines and mode to the same options. Relative paths are joined to the project file's
// directory. The first error ends the work at once; settings of earlier projects may already be in
// the options by then, so the caller has to end the run.
std::string DirectoryOf(const std::string& path) {
  size_t slash = path.find_last_of("/\\");
  // The separator is kept so that Below can simply join: "src/app.lpi" gives "src/", and "app.lpi"
  // gives an empty string.
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// A path of the project, relative to its directory unless absolute.
std::string Below(const std::string& directory, const std::string& path) {
  // An empty path stays empty instead of turning into the directory itself. A colon in second
  // place marks a drive, as in "C:/lib".
  if (path.empty() || path[0] == '/' ||
      (path.size() > 1 && path[1] == ':')) {
    return path;
  }
  return directory + path;
}

}  // namespace

std::string TakeProjectFiles(Options& options,
                             std::vector<std::string>& warnings) {
  // Built aside because the loop is still walking options.masks; it replaces them only once every
  // project was read.
  std::vector<std::string> masks;
  ConfigOptions& config = options.config;
  for (const std::string& mask : options.masks) {
    std::optional<ProjectKind> kind = ProjectKindOf(mask);
    if (!kind) {
      masks.push_back(mask);
      continue;
    }
    std::string text, why;
    if (ReadTextFile(mask, kLargestProjectFile, text, why) != TextRead::ok) {
      return "cannot read " + mask + ": " + why;
    }
    bool delphi = *kind == ProjectKind::delphi_project;
    ProjectChoice choice;
    // The host's target serves this choice only; config.target stays empty if it was not given.
    choice.target = delphi ? "" : (config.target.empty() ? HostTarget()
                                                         : config.target);
    choice.build_mode = config.build_mode;
    choice.config = config.build_config;
    choice.platform = config.platform;
    ProjectSettings settings;
    std::vector<ConfigError> errors;
    if (!ReadProjectFile(*kind, text, mask, choice, settings, errors)) {
      // A failed read may leave no error behind, so there is a general message for that case.
      return errors.empty() ? mask + ": cannot be read as a project"
                            : DescribeConfigError(errors.front());
    }
    for (const ConfigError& warning : settings.warnings) {
      warnings.push_back(DescribeConfigError(warning));
    }
    std::string directory = DirectoryOf(mask);
    // The sources go in where the project file stood, which keeps the order of the masks around
    // it.
    if (!settings.main_source.empty()) {
      masks.push_back(Below(directory, settings.main_source));
    }
    for (const std::string& file : settings.files) {
      masks.push_back(Below(directory, file));
    }
    for (const std::string& path : settings.unit_paths) {
      options.unit_paths.push_back(Below(directory, path));
    }
    for (const std::string& path : settings.include_paths) {
      options.include_paths.push_back(Below(directory, path));
    }
    for (const std::string& scope : settings.scopes) {
      options.scopes.push_back(scope);
    }
    config.defines.insert(config.defines.end(), settings.defines.begin(),
                          settings.defines.end());
    config.undefines.insert(config.undefines.end(),
                            settings.undefines.begin(),
                            settings.undefines.end());
    // The first mode found holds: the one already in the options, else that of the first project
    // that has one.
    if (config.mode.empty()) config.mode = settings.mode;
    if (delphi && config.compiler.empty()) {
      config.compiler = "delphi";
      // MakeRunConfiguration refuses Delphi without a version, so a default is filled in unless
      // one was given.
      if (config.compiler_version.empty()) {
        config.compiler_version = kDefaultDelphiVersion;
      }
    }
    config.configured = true;
    options.modern = true;
  }
  options.masks = std::move(masks);
  return "";
}
