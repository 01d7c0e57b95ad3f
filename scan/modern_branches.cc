// The conditional stack of the modern reading.
#include "scan/modern_branches.h"

namespace {

// Each open conditional has a frame with the clause state at its opening and the first state
// inside a clause that a branch ended in. Opening pushes a frame, each branch end may fill that
// second slot, and closing pops the frame and returns the slot. The configured pair differs in
// passing over branches that were not read.
constexpr uint8_t Bits(ClauseState state) { return static_cast<uint8_t>(state); }

ClauseState State(uint8_t bits) { return static_cast<ClauseState>(bits); }

// The end of one branch, at `state`, taken into its conditional's frame.
void EndBranch(BranchFrame& frame, ClauseState state) {
  // Outside doubles as "nothing kept yet": ends of outside, after_name, name_next leave
  // after_name.
  if (frame.first_open == Bits(ClauseState::outside)) {
    frame.first_open = Bits(state) & 3u;
  }
}

}  // namespace

static_assert(sizeof(BranchFrame) == 1);

void OpenBranches(BranchStack& stack, ClauseState state) {
  BranchFrame frame{};
  frame.at_open = Bits(state) & 3u;
  frame.first_open = Bits(ClauseState::outside);
  stack.push_back(frame);
}

ClauseState NextBranch(BranchStack& stack, ClauseState state, bool is_else) {
  if (stack.empty()) return state;
  BranchFrame& frame = stack.back();
  EndBranch(frame, state);
  if (is_else) frame.has_else = 1;
  return State(frame.at_open);
}

ClauseState CloseBranches(BranchStack& stack, ClauseState state) {
  if (stack.empty()) return state;
  BranchFrame& frame = stack.back();
  EndBranch(frame, state);
  // Opened at after_name with its only branch ending outside, the conditional gives after_name.
  if (frame.has_else == 0) EndBranch(frame, State(frame.at_open));
  // Copied out before the pop, which ends the life of the frame.
  ClauseState after = State(frame.first_open);
  stack.pop_back();
  return after;
}

ClauseState NextConfiguredBranch(BranchStack& stack, ClauseState state,
                                 bool was_read) {
  if (stack.empty()) return state;
  BranchFrame& frame = stack.back();
  if (was_read) EndBranch(frame, state);
  return State(frame.at_open);
}

ClauseState CloseConfiguredBranches(BranchStack& stack, ClauseState state,
                                    bool was_read, bool one_read) {
  if (stack.empty()) return state;
  BranchFrame& frame = stack.back();
  if (was_read) EndBranch(frame, state);
  // Taken last, so the opening state counts only if no branch read ended inside a clause.
  if (!one_read) EndBranch(frame, State(frame.at_open));
  ClauseState after = State(frame.first_open);
  stack.pop_back();
  return after;
}
