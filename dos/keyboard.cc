// The keyboard interrupt 16h's read.
#include "dos/keyboard.h"

#include "services/vectors.h"

uint16_t BiosReadKey() {
  reg r;
  r.ax = 0x0000;
  CallInterrupt(0x16, r, r);
  return r.ax;
}

bool KeyboardPresent() { return pc::TheMachine().HasKeyboard(); }
