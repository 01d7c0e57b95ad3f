// The command line's options of one configuration: defines and undefines
// as fpc writes them (-dNAME, -d NAME) or long (--define=NAME[=VALUE]),
// the target, the compiler and its version, the platform, the mode, the
// units the compiler adds by itself. Any define, undefine, target,
// compiler or mode switches the reading to that one configuration.
#pragma once

#include <span>
#include <string>
#include <vector>

struct ConfigOptions {
  std::vector<std::string> defines;    // "NAME", "NAME=VALUE", "NAME:=VALUE"
  std::vector<std::string> undefines;  // names
  std::string target;                  // --target=OS-CPU; "" the host's
  std::string compiler;                // "fpc" or "delphi"; "" for fpc
  std::string compiler_version;        // Delphi's CompilerVersion
  std::string platform;                // Delphi's, "Win32" or "Win64"
  std::string mode;                    // -M, --mode; "" for none
  bool implicit = false;               // --implicit
  std::string explain;                 // --explain=UNIT
  std::string build_mode;              // a Lazarus project's, --build-mode
  std::string build_config;            // a .dproj's, --build-config
  // Whether the run reads one configuration rather than every branch.
  bool configured = false;
};

// Takes the option at `arguments[at]` if it is one of these (and its value
// from the next argument for "-d NAME", "-u NAME", "-M MODE", moving `at`
// on). Gives false for an argument that is none of them; sets `error` for
// one that is, with no usable value.
bool TakeConfigOption(std::span<const std::string> arguments, size_t& at,
                      ConfigOptions& options, std::string& error);
