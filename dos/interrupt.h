// The software-interrupt call with its register record: the one way from
// the DOS facade down to the PC's BIOS and DOS services.
#pragma once

#include <cstdint>

#include "platform/registers.h"
#include "services/vectors.h"

// Loads the registers of `input`, enters interrupt `number` through the
// vector table and stores the registers after the call into `output`
// (which may be the same record), giving the carry and zero flags; for the
// services that report through them (DOS handle calls, keyboard status).
// Defined here: the keyboard poll runs two of these for every string
// written.
inline pc::Flags CallInterruptWithFlags(uint16_t number, const reg& input,
                                        reg& output) {
  // Most callers pass one record as both: it is then used in place, as
  // copying it whole right after its words were set one by one stalls.
  if (&input == &output) {
    return pc::Interrupt(static_cast<uint8_t>(number), output);
  }
  reg registers = input;
  pc::Flags flags = pc::Interrupt(static_cast<uint8_t>(number), registers);
  output = registers;
  return flags;
}
// The same call without the flags.
inline void CallInterrupt(uint16_t number, const reg& input, reg& output) {
  CallInterruptWithFlags(number, input, output);
}
