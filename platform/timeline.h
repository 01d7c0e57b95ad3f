// A per-thread event trace with a monotonic clock, for finding out where
// the program's thread and the read-ahead's workers spend a run: who lists,
// reads, prepares, commits or waits, and for what. Built in only with
// -DUNITXREF_TIMELINE=ON (the bench tool bench/timeline.py builds such a
// tree); otherwise every mark is an empty inline function and costs
// nothing. In a traced build the marks are written, one line each, to the
// file that the environment variable UNITXREF_TIMELINE names, at the
// process's exit; with the variable unset nothing is recorded.
#pragma once

#include <cstdint>

namespace pc::timeline {

// What a thread does from a Begin to its End, or a moment (Mark). The
// names the trace writes are those of kEventNames, in this order.
enum class Event : uint8_t {
  list,         // a directory's listing read and sorted (arg: entries)
  search,       // the search's step to its next file
  start,        // a file's work started (arg: the work's number)
  take_own,     // the program's thread runs the oldest work itself
  take_spin,    // looks again for the oldest work, done by a worker
  take_sleep,   // sleeps until a worker has done the work (arg: number)
  commit,       // a file's turn: shown, loaded and committed
  read,         // a worker's open, fstat, read and close (arg: number)
  prepare,      // a worker's preparation of the bytes read (arg: number)
  idle_sleep,   // a worker asleep with nothing to claim
  wake,         // a moment: a sleeper woken (arg: 0 worker, 1 taker)
  refused,      // a moment: the budget declined a file (arg: its charge)
  ahead,        // a moment: files started and not taken (arg: count)
};
inline constexpr const char* kEventNames[] = {
    "list", "search", "start", "take_own", "take_spin", "take_sleep",
    "commit", "read", "prepare", "idle_sleep", "wake", "refused", "ahead"};

#if defined(UNITXREF_TIMELINE)
void Begin(Event event, uint64_t arg = 0);
void End(Event event, uint64_t arg = 0);
void Mark(Event event, uint64_t arg = 0);
#else
inline void Begin(Event, uint64_t = 0) {}
inline void End(Event, uint64_t = 0) {}
inline void Mark(Event, uint64_t = 0) {}
#endif

// Begin on construction, End on destruction.
struct Span {
  Event event;
  uint64_t arg;
  explicit Span(Event e, uint64_t a = 0) : event(e), arg(a) { Begin(e, a); }
  ~Span() { End(event, arg); }
  Span(const Span&) = delete;
  Span& operator=(const Span&) = delete;
};

}  // namespace pc::timeline
