// The rows of data/targets.tsv, compiled into the program at build time:
// which symbols each compiler, target, mode and version predefines.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

struct PredefinedRow {
  std::string_view scope;   // fpc, os, cpu, target, mode, delphi, ...
  std::string_view key;     // "*", "linux", "x86_64", "linux-x86_64", ...
  std::string_view kind;    // "define" or "const"
  std::string_view symbol;  // "-" for a key that defines nothing
  std::string_view value;   // empty for none
  uint32_t line;            // in data/targets.tsv
};

extern const PredefinedRow kPredefinedRows[];
extern const size_t kPredefinedRowCount;
