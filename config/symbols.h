// The conditional symbols of one configuration, as the compilers keep them:
// names compared without regard to ASCII case, each defined with or without
// a value (Free Pascal's {$DEFINE X := value} under {$MACRO ON}, or
// `--define=NAME=VALUE`), and the compilers' own constants that {$IF} may
// name (Delphi's CompilerVersion), which are values but not defined().
//
// A symbol may also be uncertain: defined or undefined in a branch whose
// condition could not be decided. Whatever asks about it is undecided too.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

struct Symbol {
  std::string name;  // as first written
  std::optional<std::string> value;
  // A constant of the compiler: named as a value, but not a defined symbol.
  bool constant = false;
};

struct SymbolTable {
  // Keyed on the upper-cased name.
  std::map<std::string, Symbol, std::less<>> defined;
  // Upper-cased names whose state depends on a branch not decided.
  std::map<std::string, std::string, std::less<>> uncertain;
};

std::string SymbolKey(std::string_view name);

// An identifier as the compilers take a symbol's name: a letter or "_",
// then letters, digits and "_".
bool ValidSymbolName(std::string_view name);

void DefineSymbol(SymbolTable& table, std::string_view name,
                  std::optional<std::string_view> value = std::nullopt);
void DefineConstant(SymbolTable& table, std::string_view name,
                    std::string_view value);
void UndefineSymbol(SymbolTable& table, std::string_view name);
// The symbol's state now depends on a branch not decided: `name` as written.
void MarkUncertain(SymbolTable& table, std::string_view name);

// The defined symbol or constant of that name, or null.
const Symbol* FindSymbol(const SymbolTable& table, std::string_view name);
bool IsUncertain(const SymbolTable& table, std::string_view name);

// A define as the command line gives it: "NAME" or "NAME=VALUE" (`-dNAME`,
// `--define=NAME=VALUE`). Gives the symbol, or nullopt with `error` set.
std::optional<Symbol> ParseDefine(std::string_view text, std::string& error);
