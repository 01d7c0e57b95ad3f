// The DOS file handles of the files the program has open for reading: the
// numbers DOS hands out (the lowest free one from 5 up, as 0 to 4 are the
// standard devices), each with its host's file; the same on every host.
#pragma once

#include <cstdint>

#include "platform/machine.h"

namespace pc {

struct DosHandle {
  HostFile file;
  // A read came back short: the file has ended, and a later read gives
  // nothing without asking the host again.
  bool at_end = false;
};

// Numbers `file` with the lowest free handle.
uint16_t AddDosHandle(HostFile file);
// The open file of `handle`, or nullptr for a handle not open.
DosHandle* FindDosHandle(uint16_t handle);
void RemoveDosHandle(uint16_t handle);
// Forgets every handle (a new machine: its files are its own).
void ForgetDosHandles();

}  // namespace pc
