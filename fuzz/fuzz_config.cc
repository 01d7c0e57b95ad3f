// The configuration readers on any bytes. The first byte chooses the
// reader, the rest is its text: a {$IF} expression, the directives of a
// file (one a line), a .unitxref.toml, a baseline, a Lazarus project or
// package, a Delphi project. Each must end without a crash, a hang or a
// leak; the directive machine must read on after the end of its file, and
// a baseline written from what was read must read back the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "config/baseline.h"
#include "config/condition.h"
#include "config/directives.h"
#include "config/predefines.h"
#include "config/project_config.h"
#include "config/project_file.h"

namespace {

SymbolTable Target() {
  SymbolTable symbols;
  std::string error;
  DefineFreePascalTarget("linux-x86_64", symbols, error);
  DefineSymbol(symbols, "LEVEL", "3");
  return symbols;
}

void Directives(std::string_view text) {
  DirectiveState state = StartDirectives(Target(), Dialect::free_pascal, "");
  uint32_t line = 1;
  while (!text.empty()) {
    size_t end = text.find('\n');
    ApplyDirective(state, text.substr(0, end), line++);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
  }
  EndDirectives(state);
  if (CurrentReading(state) != BranchState::taken) std::abort();
}

void Baseline(std::string_view text) {
  std::vector<ConfigError> errors;
  BaselineFile read = ReadBaseline(text, "fuzz", errors);
  std::vector<Violation> violations;
  for (const BaselineKey& key : read.keys) {
    violations.push_back({key.rule, key.subject, "", 0, {}});
  }
  std::string written = WriteBaseline(BaselineKeysOf(violations));
  std::vector<ConfigError> again_errors;
  BaselineFile again = ReadBaseline(written, "fuzz", again_errors);
  if (!again_errors.empty()) std::abort();
  std::vector<Violation> read_back;
  for (const BaselineKey& key : again.keys) {
    read_back.push_back({key.rule, key.subject, "", 0, {}});
  }
  if (WriteBaseline(BaselineKeysOf(read_back)) != written) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
  std::vector<ConfigError> errors;
  ProjectSettings settings;
  switch (data[0] % 7) {
    case 0:
      EvaluateCondition(text, Target(), Dialect::free_pascal);
      EvaluateCondition(text, Target(), Dialect::delphi);
      break;
    case 1:
      Directives(text);
      break;
    case 2:
      ReadProjectConfig(text, "fuzz.toml", errors);
      break;
    case 3:
      Baseline(text);
      break;
    case 4:
      ReadProjectFile(ProjectKind::lazarus_project, text, "fuzz.lpi",
                      {.target = "linux-x86_64", .build_mode = "Release"},
                      settings, errors);
      break;
    case 5:
      ReadProjectFile(ProjectKind::lazarus_package, text, "fuzz.lpk",
                      {.target = "win32-i386"}, settings, errors);
      break;
    default:
      ReadProjectFile(ProjectKind::delphi_project, text, "fuzz.dproj",
                      {.config = "Release", .platform = "Win64"}, settings,
                      errors);
      break;
  }
  return 0;
}
