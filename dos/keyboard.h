// The keyboard as the program reaches it: the BIOS keyboard calls and the
// DOS idle call made while polling. The two calls of every poll are
// defined here: the keyboard is polled for every string written.
#pragma once

#include <cstdint>

#include "dos/interrupt.h"

// BIOS 16h/00h: takes a key, waiting for one; (scan code << 8) | character.
uint16_t BiosReadKey();
// BIOS 16h/01h: whether a key is waiting (it stays in the buffer).
inline bool BiosKeyWaiting() {
  reg r;
  r.ax = 0x0100;
  pc::Flags flags = CallInterruptWithFlags(0x16, r, r);
  return !flags.zero;
}
// DOS 28h, the idle call.
inline void DosIdle() {
  reg idle;
  CallInterrupt(0x28, idle, idle);
}
// Whether a poll's two calls (28h, then 16h/01h) would do nothing but
// tell that no key waits (no terminal): the poll may leave them out.
inline bool PollFindsNothing() { return pc::PollsAreQuiet(); }
// Whether a key can ever arrive (there is a terminal or a console).
bool KeyboardPresent();
