// Lookups in the compiled table of predefined symbols: the rows of one
// scope and key, applied to a symbol table.
#include "config/predefines.h"

#include "config/ascii_text.h"

#include <algorithm>
#include <cstdlib>

#include "config/predefined_rows.h"

namespace {

// Applies the rows of `scope` and `key`; whether there was one.
bool Apply(std::string_view scope, std::string_view key,
           SymbolTable& symbols) {
  bool found = false;
  for (size_t i = 0; i < kPredefinedRowCount; ++i) {
    const PredefinedRow& row = kPredefinedRows[i];
    // Both fields are compared exactly, case included, so callers fold a name to the table's
    // spelling first.
    if (row.scope != scope || row.key != key) continue;
    // Set before the "-" test: a key whose only row defines nothing is still a key the table has.
    found = true;
    if (row.symbol == "-") continue;
    // The kind is looked at before the value, so a const row makes a constant even with an empty
    // value.
    if (row.kind == "const") {
      DefineConstant(symbols, row.symbol, row.value);
    } else if (row.value.empty()) {
      DefineSymbol(symbols, row.symbol);
    } else {
      DefineSymbol(symbols, row.symbol, row.value);
    }
  }
  return found;
}

// Looks without defining, so that a name can be refused before the symbol table is touched.
bool HasKey(std::string_view scope, std::string_view key) {
  for (size_t i = 0; i < kPredefinedRowCount; ++i) {
    if (kPredefinedRows[i].scope == scope && kPredefinedRows[i].key == key) {
      return true;
    }
  }
  return false;
}

std::string Joined(const std::vector<std::string>& names) {
  std::string text;
  for (const std::string& name : names) {
    if (!text.empty()) text += ", ";
    text += name;
  }
  return text;
}

std::vector<std::string> Keys(std::string_view scope) {
  std::vector<std::string> keys;
  for (size_t i = 0; i < kPredefinedRowCount; ++i) {
    const PredefinedRow& row = kPredefinedRows[i];
    if (row.scope != scope) continue;
    // A key has a row for each symbol it defines; it is listed once, at the place of its first
    // row.
    if (std::find(keys.begin(), keys.end(), row.key) == keys.end()) {
      keys.emplace_back(row.key);
    }
  }
  return keys;
}

}  // namespace

std::vector<std::string> FreePascalTargets() { return Keys("target"); }

bool DefineFreePascalTarget(std::string_view target, SymbolTable& symbols,
                            std::string& error) {
  std::string key = AsciiLower(target);
  size_t dash = key.find('-');
  // The whole pair must be a key: a known system joined to a known processor is refused when the
  // table has no row for the two together.
  if (dash == std::string::npos || !HasKey("target", key)) {
    error = "unknown target \"" + std::string(target) +
            "\" (known: " + Joined(FreePascalTargets()) + ")";
    return false;
  }
  // With the dash at 5, "linux-x86_64" gives the os key "linux" and the cpu key "x86_64"; the last
  // call takes the whole pair.
  Apply("fpc", "*", symbols);
  Apply("os", key.substr(0, dash), symbols);
  Apply("cpu", key.substr(dash + 1), symbols);
  Apply("target", key, symbols);
  return true;
}

bool DefineDelphi(std::string_view version, std::string_view platform,
                  SymbolTable& symbols, std::string& error) {
  // "35.0" and "35" name the same version; the table keys whole versions
  // without their ".0".
  std::string key(version);
  // "35.0" is cut to "35", while "18.5" stays whole. The size test keeps a bare ".0" from becoming
  // an empty key.
  if (key.size() > 2 && key.ends_with(".0")) key.resize(key.size() - 2);
  if (!HasKey("delphi-version", key)) {
    error = "unknown Delphi CompilerVersion \"" + std::string(version) +
            "\" (known: " + Joined(Keys("delphi-version")) + ")";
    return false;
  }
  std::string where = AsciiLower(platform);
  if (!HasKey("delphi-platform", where)) {
    error = "unknown platform \"" + std::string(platform) +
            "\" (known: Win32, Win64)";
    return false;
  }
  // Version and platform can each be known and still not go together: "22" with Win64 stops here,
  // "23" passes. All checks come before the first Apply, so a refusal leaves `symbols` as it was.
  if (where == "win64" && std::strtod(key.c_str(), nullptr) < 23) {
    error = "Win64 needs CompilerVersion 23 (Delphi XE2) or later";
    return false;
  }
  Apply("delphi", "*", symbols);
  Apply("delphi-version", key, symbols);
  Apply("delphi-platform", where, symbols);
  return true;
}

namespace {

// The rows of the modes, gathered once: a mode is set at the start of every
// file.
const std::vector<const PredefinedRow*>& ModeRows() {
  // The lambda runs on the first call only. The pointers stay good because the table is a constant
  // array that lives as long as the program.
  static const std::vector<const PredefinedRow*> rows = [] {
    std::vector<const PredefinedRow*> gathered;
    for (size_t i = 0; i < kPredefinedRowCount; ++i) {
      if (kPredefinedRows[i].scope == "mode") {
        gathered.push_back(&kPredefinedRows[i]);
      }
    }
    return gathered;
  }();
  return rows;
}

}  // namespace

std::optional<std::vector<std::string_view>> ModeSymbols(
    std::string_view mode) {
  // Kept apart from `names` because a mode may define nothing: "fpc" gives an empty list, "cobol"
  // gives nullopt.
  bool known = false;
  std::vector<std::string_view> names;
  for (const PredefinedRow* row : ModeRows()) {
    if (!SameWithoutCase(row->key, mode)) continue;
    known = true;
    if (row->symbol != "-") names.push_back(row->symbol);
  }
  if (!known) return std::nullopt;
  return names;
}

const std::vector<std::string_view>& AllModeSymbols() {
  static const std::vector<std::string_view> names = [] {
    std::vector<std::string_view> gathered;
    for (const PredefinedRow* row : ModeRows()) {
      // Modes can share a symbol, so it is added only where it is first met.
      if (row->symbol != "-" && std::find(gathered.begin(), gathered.end(),
                                          row->symbol) == gathered.end()) {
        gathered.push_back(row->symbol);
      }
    }
    return gathered;
  }();
  return names;
}
