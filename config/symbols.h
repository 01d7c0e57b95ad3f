// The conditional symbols of one configuration, as the compilers keep them:
// names compared without regard to ASCII case, each defined with or without
// a value (Free Pascal's {$DEFINE X := value} under {$MACRO ON}, or
// `--define=NAME=VALUE`), and the compilers' own constants that {$IF} may
// name (Delphi's CompilerVersion), which are values but not defined().
//
// A symbol may also be uncertain: defined or undefined in a branch whose
// condition could not be decided. Whatever asks about it is undecided too.
//
// A table may stand on a base table (a target's predefined symbols, shared
// by every file of a run): what it does not say itself, the base says. So a
// file starts from the configuration without copying it.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

struct Symbol {
  std::string name;  // as first written
  std::optional<std::string> value;
  // A constant of the compiler: named as a value, but not a defined symbol.
  bool constant = false;
};

// Hashes and compares names without regard to ASCII case; both look up a
// std::string_view without making a key of it.
struct NameHash {
  using is_transparent = void;
  size_t operator()(std::string_view name) const;
};
struct NameEqual {
  using is_transparent = void;
  bool operator()(std::string_view a, std::string_view b) const;
};
template <typename T>
using NameMap = std::unordered_map<std::string, T, NameHash, NameEqual>;

struct SymbolTable {
  NameMap<Symbol> defined;
  // Names whose state depends on a branch not decided.
  NameMap<std::string> uncertain;
  // What this table does not say, the base says; it must outlive the
  // table. `removed` holds the base's symbols undefined here.
  const SymbolTable* base = nullptr;
  NameMap<bool> removed;
};

// An empty table standing on `base`.
SymbolTable LayeredOn(const SymbolTable& base);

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

// What the table says of a name, in one walk over its layers: the defined
// symbol or constant (null for none), and whether it is uncertain.
struct SymbolState {
  const Symbol* symbol = nullptr;
  bool uncertain = false;
};
SymbolState LookUpSymbol(const SymbolTable& table, std::string_view name);

// The defined symbol or constant of that name, or null.
const Symbol* FindSymbol(const SymbolTable& table, std::string_view name);
bool IsUncertain(const SymbolTable& table, std::string_view name);

// A define as the command line gives it: "NAME", "NAME=VALUE" or, as fpc
// writes it, "NAME:=VALUE" (`-dNAME`, `--define=NAME=VALUE`,
// `-dNAME:=VALUE`). Gives the symbol, or nullopt with `error` set.
std::optional<Symbol> ParseDefine(std::string_view text, std::string& error);
