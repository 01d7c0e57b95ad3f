// The configuration a run reads its files in, made from the command line's
// options: the symbols the compiler predefines (Free Pascal 3.2.2 for the
// target, the host's when none is given; Delphi for its version and
// platform), then the defines, then the undefines, and the
// mode each file starts in (Free Pascal's own mode, FPC, when none is
// given, as the compiler starts in it; none for Delphi).
#pragma once

#include <string>

#include "driver/config_options.h"
#include "scan/modern_scanner.h"

struct RunConfiguration {
  SymbolTable symbols;
  // What every file starts from; reading.start points at it.
  DirectiveState start;
  ModernConfiguration reading;  // reading.symbols points at `symbols`

  RunConfiguration() = default;
  RunConfiguration(const RunConfiguration&) = delete;
  RunConfiguration& operator=(const RunConfiguration&) = delete;
};

// The Delphi version a .dproj is read for without --compiler-version:
// CompilerVersion 35, Delphi 11.
inline constexpr const char* kDefaultDelphiVersion = "35";

// The target Free Pascal compiles for on the host: "linux-x86_64" here.
std::string HostTarget();

// Fills `run` from `options`; false with `error` set (one line) for a
// target, compiler, version, platform, mode or define that cannot be used.
bool MakeRunConfiguration(const ConfigOptions& options, RunConfiguration& run,
                          std::string& error);
