// The compiler directives of one file, evaluated in text order under one
// configuration: a state machine that a reading feeds with each directive's
// text (what follows the "$" of "{$...}" or "(*$...*)") and that says after
// each whether the text that follows is read (taken), not read (skipped),
// or read as undecided (unknown: every branch of that conditional is read,
// and what is found there is conditional).
//
// It knows IFDEF, IFNDEF, IFOPT, IF, ELSEIF, ELSE, ENDIF and IFEND, nested;
// DEFINE (with ":= value" under {$MACRO ON}), UNDEF, MACRO, MODE,
// MODESWITCH, and the switches that IFOPT tests ({$R+}, {$Q-,I+},
// {$RANGECHECKS ON}). An ELSE or ENDIF without its IF is ignored, as is
// every other directive. A DEFINE or UNDEF in undecided text leaves its
// symbol uncertain, so whatever asks about it later is undecided too.
//
// Each branch's decision is kept with its line and the reason (the symbols
// and their values) for a reader asking why a use was read or not.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "config/condition.h"
#include "config/symbols.h"

enum class BranchState : uint8_t { taken, skipped, unknown };

// One branch of a conditional: the directive that opens it and what was
// decided there.
struct BranchRecord {
  uint32_t line = 0;
  std::string directive;  // as written, blanks trimmed: "IFDEF DEBUG"
  BranchState reading = BranchState::taken;
  std::string why;
  // The line of the directive that ends the branch; UINT32_MAX while it is
  // open, and for one the end of the file closes.
  uint32_t end_line = UINT32_MAX;
};

// A conditional open at the present point of the text.
struct OpenConditional {
  BranchState outer = BranchState::taken;    // the reading around the conditional
  BranchState reading = BranchState::taken;  // of its open branch
  size_t branch = 0;  // its open branch, in `branches` (when explaining)
  bool surely_taken = false;       // an earlier branch is surely read
  bool maybe_taken = false;        // an earlier branch may be read
  uint32_t taken_line = 0;         // the line of the branch read, if any
  bool else_seen = false;
};

struct DirectiveState {
  SymbolTable symbols;
  Dialect dialect = Dialect::free_pascal;
  bool macros = false;  // {$MACRO ON}: DEFINE takes ":= value"
  std::string mode;     // lower case, "" before any; see mode_certain
  bool mode_certain = true;
  // The switches set so far, by upper-case letter: '+' or '-'. A switch
  // not here was never set, or set in undecided text: IFOPT of it is
  // undecided.
  std::map<char, char> switches;
  std::vector<OpenConditional> open;  // innermost last
  // Whether each branch's record is kept, with its reason, in `branches`
  // (for a reader asking why). Off, the machine makes no text at all.
  bool explain = true;
  std::vector<BranchRecord> branches;  // every branch met, in text order
};

// The state at the start of a file under a configuration: its symbols (the
// compiler's predefined ones and the command line's; a table LayeredOn the
// run's own costs nothing to start from), whose reading of {$IF}, and the
// mode given on the command line ("" for none).
DirectiveState StartDirectives(SymbolTable symbols, Dialect dialect,
                               std::string_view mode);

// Acts on one directive found on `line` and gives the reading of the text
// after it.
BranchState ApplyDirective(DirectiveState& state, std::string_view body,
                       uint32_t line);

// The reading of the text at the present point.
BranchState CurrentReading(const DirectiveState& state);

// Sets the mode as {$MODE} does: the symbols of the old mode undefined,
// those of the new one defined. False for a mode the table does not know.
bool SetMode(DirectiveState& state, std::string_view mode);

// The end of the file: conditionals still open are closed, as the compiler
// closes them after its error. Gives how many were open.
size_t EndDirectives(DirectiveState& state);

std::string_view ReadingName(BranchState reading);  // "taken", "skipped", ...
