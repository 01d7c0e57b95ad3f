// What the compilers define before they read a source: Free Pascal 3.2.2
// for a target (--target=OS-CPU), Delphi for a version and platform
// (--compiler=delphi --compiler-version=N --platform=Win32|Win64, N the
// CompilerVersion: 35 for Delphi 11, 18.5 for Delphi 2007), and the symbols
// of Free Pascal's modes. The tables are the rows of data/targets.tsv.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "config/symbols.h"

// The targets the table knows, "os-cpu", in the table's order.
std::vector<std::string> FreePascalTargets();

// Defines Free Pascal's symbols for `target` ("linux-x86_64", any case) in
// `symbols`; false with `error` set for a target the table does not know.
bool DefineFreePascalTarget(std::string_view target, SymbolTable& symbols,
                            std::string& error);

// Defines Delphi's symbols and constants for a CompilerVersion ("35",
// "35.0", "18.5") and a platform ("Win32" or "Win64", any case); false with
// `error` set for a version or platform the table does not know, or Win64
// before Delphi XE2 (23).
bool DefineDelphi(std::string_view version, std::string_view platform,
                  SymbolTable& symbols, std::string& error);

// The symbols a mode defines ("objfpc" gives FPC_OBJFPC; any case), or
// nullopt for a mode the table does not know.
std::optional<std::vector<std::string_view>> ModeSymbols(
    std::string_view mode);

// Every symbol any mode defines: what a change of mode undefines first.
const std::vector<std::string_view>& AllModeSymbols();
