// DOS 06h, 09h, 4Ch and INT 23h, and the facts the machine holds.
#include "dos/process.h"

#include <cstdlib>

#include "dos/interrupt.h"
#include "services/far_memory.h"
#include "services/vectors.h"

std::vector<std::string> CommandArguments() {
  return pc::TheMachine().Arguments();
}

std::string ProgramDirectory() { return pc::TheMachine().ProgramDirectory(); }

size_t MemoryBlockSize() { return pc::TheMachine().MemoryBlockSize(); }

uint8_t* ReserveMemoryBlock(size_t size) {
  return pc::TheMachine().ReserveMemory(size);
}

void DosBell() {
  reg r;
  r.ax = 0x0600;
  r.dx = 0x0007;
  CallInterrupt(0x21, r, r);
}

int DosTakeConsoleCharacter() {
  reg r;
  r.ax = 0x0600;
  r.dx = 0x00FF;
  pc::Flags flags = CallInterruptWithFlags(0x21, r, r);
  return flags.zero ? -1 : r.al();
}

void DosPrint(std::string_view text) {
  std::string message(text);
  message += '$';
  uint16_t segment = pc::RegisterFar(message.data(), message.size());
  reg r;
  r.ax = 0x0900;
  r.ds = segment;
  CallInterrupt(0x21, r, r);
  pc::ReleaseFar(segment);
}

void DosExit(int status) {
  reg r;
  r.ax = static_cast<uint16_t>(0x4C00 | (status & 0xFF));
  CallInterrupt(0x21, r, r);
  pc::TheMachine().Exit(status & 0xFF);  // not reached: 4Ch does not return
  std::abort();
}

void DosControlC() {
  reg none;
  CallInterrupt(0x23, none, none);
  std::abort();  // not reached: DOS's handler ends the program
}
