// The expressions of {$IF} and {$ELSEIF}, evaluated as the compiler would
// under one configuration: defined() and undefined(), not, and, or, xor,
// comparisons, integer and real arithmetic, parentheses, `in` over a list,
// symbols with values (FPC_FULLVERSION >= 30200, CompilerVersion >= 23.0).
//
// The result has three values. What the sources alone cannot decide is
// unknown, never false: declared(), sizeof() and every other function of
// the program's declarations, a name that is no defined symbol (it may be a
// constant of the program), a symbol defined without a value used as a
// value, a symbol that a branch not decided may have changed, and every
// expression the compiler itself rejects (it would not compile the text).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "config/symbols.h"

enum class Truth : uint8_t { false_, true_, unknown };

// Whose reading of an expression: Free Pascal 3.2.2 reads a quoted string
// in {$IF} as the empty string and has no unary minus; Delphi reads both.
enum class Dialect : uint8_t { free_pascal, delphi };

struct Evaluation {
  Truth truth = Truth::unknown;
  // What decided it, for a reader: the symbols asked about with their
  // values ("FPC_FULLVERSION = 30202, defined(DEBUG) = false"), and for an
  // unknown result first why it could not be decided.
  std::string explanation;
};

Evaluation EvaluateCondition(std::string_view expression,
                             const SymbolTable& symbols, Dialect dialect);

std::string_view TruthName(Truth truth);  // "true", "false", "unknown"
