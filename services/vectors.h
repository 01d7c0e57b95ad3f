// The interrupt vector table and the interrupt entry.
//
// Each of the 256 vectors holds a handler. InstallMachine fills the BIOS and
// DOS vectors (10h, 11h, 16h, 21h, 28h) with this layer's services, built on
// the given Machine, and 23h with DOS's own Ctrl-C handler, which ends the
// program as interrupted; the program installs its own handlers for 1Bh
// (Ctrl-Break), 23h (DOS Ctrl-C) and 24h (critical device errors).
//
// Flags: the register record has no flags word, so Interrupt returns the
// carry and zero flags beside it. DOS services report failure with the
// carry set and the DOS error number in AX; 16h/01h and 21h/06h (input)
// report "nothing waiting" with the zero flag set.
#pragma once

#include <atomic>
#include <cstdint>

#include "platform/machine.h"
#include "platform/registers.h"
#include "services/the_machine.h"

namespace pc {

// Bit-fields in one byte: a handler sets one flag and the caller reads
// both, and one byte stored and loaded whole costs no stall.
struct Flags {
  bool carry : 1 = false;
  bool zero : 1 = false;
};

using InterruptHandler = void (*)(reg& registers, Flags& flags);

InterruptHandler GetVector(uint8_t number);
void SetVector(uint8_t number, InterruptHandler handler);

// A Ctrl-Break that the machine has seen; safe in a signal handler. The
// next interrupt entry hands it to vector 1Bh (and drops it when that
// vector is empty). It is a flag rather than a question to the machine
// because every interrupt entry looks at it.
void NoteBreak();
// True while a noted Ctrl-Break has not been handed over.
bool BreakNoted();

// The table and the flag themselves, for the interrupt entry below, which
// is defined here because the keyboard poll enters two interrupts for
// every string written. Everything else goes through the functions.
namespace detail {
extern InterruptHandler vectors[256];
// Set by a signal handler on POSIX and by the console's break thread on
// Windows: a lock-free atomic is safe for both.
extern std::atomic<int> break_noted;
static_assert(std::atomic<int>::is_always_lock_free);
void DeliverNotedBreak();
// The machine's polls are quiet (Machine::QuietPolls) and vectors 16h and
// 28h hold this layer's own services.
extern bool quiet_polls;
}  // namespace detail

// Whether entering 28h and then 16h/01h would do nothing but tell that no
// key waits: the machine's polls are quiet, both vectors hold their own
// services and no Ctrl-Break waits to be handed over at an entry. The
// keyboard poll, which runs for every string written and every record
// stored, then skips both entries.
inline bool PollsAreQuiet() {
  return detail::quiet_polls &&
         !detail::break_noted.load(std::memory_order_relaxed);
}

// Calls the handler of vector `number` as an interrupt is entered. A vector
// without a handler returns the registers unchanged. Before the service
// runs, a Ctrl-Break that the machine has noted is delivered to vector 1Bh.
inline Flags Interrupt(uint8_t number, reg& registers) {
  if (detail::break_noted.load(std::memory_order_relaxed) && number != 0x1B) {
    detail::DeliverNotedBreak();
  }
  Flags flags;
  if (InterruptHandler handler = detail::vectors[number]) {
    handler(registers, flags);
  }
  return flags;
}

// Makes `machine` the PC: resets the vector table, the far-pointer table,
// the DOS file handles and the read-ahead, and installs the BIOS and DOS
// services.
void InstallMachine(Machine& machine);


// Critical-error handler contract (vector 24h). On entry: AH bit 7 set for a
// character device, bit 0 set for a write; AL the drive (0 = A:); DI's low
// byte the critical-error code; ES:SI the device's 8-byte name for a
// character device. On return AL: 0 ignore, 1 retry, 3 fail.
enum CriticalAnswer : uint8_t {
  kCriticalIgnore = 0,
  kCriticalRetry = 1,
  kCriticalFail = 3,
};

}  // namespace pc
