// The keyboard interrupts 16h and 28h.
#include "dos/keyboard.h"

#include "dos/interrupt.h"
#include "services/vectors.h"

uint16_t BiosReadKey() {
  reg r;
  r.ax = 0x0000;
  CallInterrupt(0x16, r, r);
  return r.ax;
}

bool BiosKeyWaiting() {
  reg r;
  r.ax = 0x0100;
  pc::Flags flags = CallInterruptWithFlags(0x16, r, r);
  return !flags.zero;
}

void DosIdle() {
  reg idle;
  CallInterrupt(0x28, idle, idle);
}

bool KeyboardPresent() { return pc::TheMachine().HasKeyboard(); }
