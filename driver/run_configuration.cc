// The run's configuration from its options.
#include "driver/run_configuration.h"

#include "config/predefines.h"

// Turns the chosen options into the symbols, dialect, mode and starting directives that a run
// reads with. The compiler's own symbols are defined first, then the user's defines and undefines
// are laid over them, and the starting directives are worked out last from the result. On false
// the message is in the error string and the run is only partly filled.
std::string HostTarget() {
#if defined(_WIN64)
  // 64-bit Windows defines _WIN32 as well, so _WIN64 has to be tested first.
  return "win64-x86_64";
#elif defined(_WIN32)
  return "win32-i386";
#elif defined(__APPLE__) && defined(__aarch64__)
  return "darwin-aarch64";
#elif defined(__APPLE__)
  return "darwin-x86_64";
#elif defined(__FreeBSD__)
  return "freebsd-x86_64";
#elif defined(__aarch64__)
  return "linux-aarch64";
#elif defined(__i386__)
  return "linux-i386";
#else
  return "linux-x86_64";
#endif
}

bool MakeRunConfiguration(const ConfigOptions& options, RunConfiguration& run,
                          std::string& error) {
  // Starts from an empty table, so nothing stays from an earlier use of the same record.
  run.symbols = SymbolTable{};
  bool delphi = options.compiler == "delphi";
  if (!delphi && !options.compiler.empty() && options.compiler != "fpc") {
    error = "unknown compiler '" + options.compiler + "' (fpc or delphi)";
    return false;
  }
  if (delphi) {
    if (!options.target.empty()) {
      error = "option '--target' is Free Pascal's; Delphi takes --platform";
      return false;
    }
    if (options.compiler_version.empty()) {
      error = "option '--compiler=delphi' needs --compiler-version=N";
      return false;
    }
    std::string platform = options.platform.empty() ? "Win32" : options.platform;
    if (!DefineDelphi(options.compiler_version, platform, run.symbols, error)) {
      return false;
    }
  } else {
    // An empty compiler name means Free Pascal, so a version without --compiler=delphi ends here.
    if (!options.compiler_version.empty()) {
      error = "option '--compiler-version' is Delphi's (with --compiler=delphi)";
      return false;
    }
    std::string target = options.target.empty() ? HostTarget() : options.target;
    if (!DefineFreePascalTarget(target, run.symbols, error)) return false;
  }
  for (const std::string& define : options.defines) {
    std::optional<Symbol> symbol = ParseDefine(define, error);
    if (!symbol) return false;
    std::optional<std::string_view> value;
    if (symbol->value) value = *symbol->value;
    DefineSymbol(run.symbols, symbol->name, value);
  }
  // Undefines run after all defines, whatever their order on the command line: "-uA -dA" leaves A
  // undefined.
  for (const std::string& name : options.undefines) {
    if (!ValidSymbolName(name)) {
      error = "'" + name + "' is no symbol's name";
      return false;
    }
    UndefineSymbol(run.symbols, name);
  }
  std::string mode = options.mode;
  if (!mode.empty() && !ModeSymbols(mode)) {
    error = "unknown mode '" + mode + "'";
    return false;
  }
  // Only Free Pascal gets a default mode; for Delphi it stays empty.
  if (mode.empty() && !delphi) mode = "fpc";
  // This pointer and the one to the start lead into the run itself, so it has to stay in place
  // while its reading is in use.
  run.reading.symbols = &run.symbols;
  run.reading.dialect = delphi ? Dialect::delphi : Dialect::free_pascal;
  run.reading.mode = mode;
  run.reading.implicit = options.implicit;
  run.reading.explain = options.explain;
  // Has to follow the steps above, as it takes the finished symbols, dialect and mode.
  run.start = StartDirectives(LayeredOn(run.symbols), run.reading.dialect,
                              run.reading.mode);
  run.reading.start = &run.start;
  return true;
}
