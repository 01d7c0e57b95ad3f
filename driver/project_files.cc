// Reading the project file and the baseline through DOS, and writing a
// baseline.
#include "driver/project_files.h"

#include "config/baseline.h"
#include "dos/dos_files.h"
#include "platform/machine.h"

namespace {

// A project file or a baseline is text of some kilobytes; more than this
// is no such file.
constexpr size_t kTextLimit = size_t{16} << 20;

// Reads the project file and the baseline into memory and brings their contents into the run's
// records. ReadTextFile does the reading for both and tells a missing file from one that failed.
// ApplyProjectFile parses the project file and passes it to ApplyProjectConfig only if parsing
// added no error, so a faulty file changes no option. Problems are collected in the caller's error
// list, which the caller has to look at afterwards.
void Append(std::vector<std::string>& to, const std::vector<std::string>& more) {
  to.insert(to.end(), more.begin(), more.end());
}

}  // namespace

TextRead ReadTextFile(const std::string& path, size_t limit, std::string& text,
                      std::string& why) {
  pc::FileBytes bytes;
  // Asks for one byte more than the limit, so that a file of exactly the limit passes and a longer
  // one shows by its size without being read whole.
  DosWholeRead read = DosReadWhole(path, 0, limit + 1, bytes);
  int error = read.open_error != pc::kDosOk ? read.open_error : read.read_error;
  // Kept apart from other failures because ApplyProjectFile takes a missing default project file
  // as normal.
  if (read.open_error == pc::kDosFileNotFound ||
      read.open_error == pc::kDosPathNotFound) {
    why = DosErrorText(error);
    return TextRead::missing;
  }
  if (error != pc::kDosOk) {
    why = DosErrorText(error);
    return TextRead::failed;
  }
  if (bytes.size() > limit) {
    // The shift gives whole MiB: kTextLimit, 16 << 20, is shown as 16. A limit below 1 MiB would
    // be shown as 0.
    why = "larger than " + std::to_string(limit >> 20) + " MiB";
    return TextRead::failed;
  }
  text.assign(bytes.begin(), bytes.end());
  return TextRead::ok;
}

void ApplyProjectConfig(const ProjectConfig& config, Options& options) {
  options.modern = true;
  // The masks are not merged: a single one on the command line sets all of the file's aside.
  if (options.masks.empty()) options.masks = config.masks;
  // The file can turn recursion on but not off: its false does not cancel -r.
  options.recursive = options.recursive || config.recursive.value_or(false);
  // Puts the file's entries in front: "a" from the file and "b" given become "a", "b".
  auto first = [](const std::vector<std::string>& from_file,
                  std::vector<std::string>& given) {
    std::vector<std::string> both = from_file;
    Append(both, given);
    given = std::move(both);
  };
  first(config.unit_paths, options.unit_paths);
  first(config.include_paths, options.include_paths);
  first(config.scopes, options.scopes);
  first(config.excludes, options.excludes);
  options.rules = config.rules;
  // One configuration: the file's defines and undefines come before the
  // command line's, which so have the last word; a target, compiler or
  // mode on the command line stands over the file's.
  ConfigOptions& reading = options.config;
  first(config.defines, reading.defines);
  first(config.undefines, reading.undefines);
  // An empty string means that the option was not given.
  auto unless_given = [](const std::string& from_file, std::string& given) {
    if (given.empty()) given = from_file;
  };
  unless_given(config.target, reading.target);
  unless_given(config.compiler, reading.compiler);
  unless_given(config.compiler_version, reading.compiler_version);
  unless_given(config.platform, reading.platform);
  unless_given(config.mode, reading.mode);
  // Only ever sets the flag, so a configuration from the command line stays on. A file with
  // nothing but paths or masks does not turn one on.
  if (!config.defines.empty() || !config.undefines.empty() ||
      !config.target.empty() || !config.compiler.empty() ||
      !config.compiler_version.empty() || !config.platform.empty() ||
      !config.mode.empty()) {
    reading.configured = true;
  }
}

void ApplyProjectFile(Options& options, std::vector<ConfigError>& errors) {
  bool named = !options.config_file.empty();
  std::string path =
      named ? options.config_file : std::string(kProjectConfigName);
  std::string text;
  std::string why;
  switch (ReadTextFile(path, kTextLimit, text, why)) {
    case TextRead::missing:
      // Only the default name may be absent; a file named by --config falls through to the error.
      if (!named) return;  // a project without a project file
      [[fallthrough]];
    case TextRead::failed:
      errors.push_back({path, 0, "cannot read it: " + why});
      return;
    case TextRead::ok:
      break;
  }
  // The list may already hold errors from elsewhere, so what counts is whether this read made it
  // longer.
  size_t before = errors.size();
  ProjectConfig config = ReadProjectConfig(text, path, errors);
  if (errors.size() == before) ApplyProjectConfig(config, options);
}

void ReadBaselineFile(const Options& options, GraphAnalysis& analysis,
                      std::vector<ConfigError>& errors) {
  if (options.baseline.empty()) return;
  std::string text;
  std::string why;
  if (ReadTextFile(options.baseline, kTextLimit, text, why) != TextRead::ok) {
    errors.push_back({options.baseline, 0, "cannot read it: " + why});
    return;
  }
  BaselineFile file = ReadBaseline(text, options.baseline, errors);
  // Filled in even if ReadBaseline reported errors; the error list tells whether the result can be
  // used.
  analysis.with_baseline = true;
  analysis.baseline_file = options.baseline;
  analysis.baseline = std::move(file.keys);
  analysis.baseline_lines = std::move(file.lines);
}
