// The conditionals of the modern reading. Every branch of a conditional is
// read, so each branch starts where the uses clause stood when the
// conditional opened, and after the conditional the clause stands where
// the first branch that left it open left it (outside when none did).
//
// The stack holds one small frame for each conditional still open.
//
// In one configuration a branch not read is no part of the text at all,
// and only the branches read (taken, or undecided) are alternatives: the
// clause after the conditional stands where the first of them that left
// it open left it, and where it stood at the opening when the conditional
// may read none of its branches.
#pragma once

#include <cstdint>
#include <vector>

// Where a uses clause stands at a point of the text.
enum class ClauseState : uint8_t {
  outside,     // in no clause
  name_next,   // after "uses" or ",": a name may come
  after_name,  // right after a name: ",", ";", "in" or another name
  after_in,    // right after "in": the file's string may come
};

// One byte, as a hostile text may open a conditional every few bytes and
// never close one.
struct BranchFrame {
  uint8_t at_open : 2;     // where the clause stood at {$IF...}
  uint8_t first_open : 2;  // the first branch's end inside a clause, or
                           // outside while no branch has ended inside one
  uint8_t has_else : 1;
};

using BranchStack = std::vector<BranchFrame>;

// {$IF}, {$IFDEF}, {$IFNDEF}, {$IFOPT} with the clause at `state`.
void OpenBranches(BranchStack& stack, ClauseState state);

// {$ELSE} (`is_else`) or {$ELSEIF}: the branch that ends at `state` is
// done; gives where the next branch starts. With no conditional open,
// gives `state`.
ClauseState NextBranch(BranchStack& stack, ClauseState state, bool is_else);

// {$ENDIF} or {$IFEND}: the last branch ends at `state`; gives where the
// clause stands after the conditional. A conditional without {$ELSE} has
// an empty branch that leaves the clause where it stood at the opening.
// With no conditional open, gives `state`.
ClauseState CloseBranches(BranchStack& stack, ClauseState state);

// In a configuration: {$ELSE} or {$ELSEIF} after a branch that was read
// (`was_read`) or not; gives where the next branch starts.
ClauseState NextConfiguredBranch(BranchStack& stack, ClauseState state,
                                 bool was_read);

// In a configuration: {$ENDIF} or {$IFEND} after a branch that was read
// or not; `one_read` when some branch of the conditional is surely read,
// else the conditional may read nothing.
ClauseState CloseConfiguredBranches(BranchStack& stack, ClauseState state,
                                    bool was_read, bool one_read);
