// The DOS handle calls (3Dh, 3Fh, 3Eh) with far pointers to the name and to
// the buffer window of each read.
#include "runtime/dos_file.h"

#include <string>

#include "platform/machine.h"
#include "services/far_memory.h"
#include "toolbox/bios.h"

int DosOpenForReading(std::string_view path, uint16_t& handle) {
  std::string name(path);  // NUL-terminated for DS:DX
  uint16_t segment = pc::RegisterFar(name.data(), name.size() + 1);
  if (segment == 0) return pc::kDosTooManyOpenFiles;
  reg r;
  r.ax = 0x3D00;
  r.ds = segment;
  pc::Flags flags = CallInterruptWithFlags(0x21, r, r);
  pc::ReleaseFar(segment);
  if (flags.carry) return r.ax;
  handle = r.ax;
  return pc::kDosOk;
}

int DosRead(uint16_t handle, void* buffer, uint16_t count, uint16_t& got) {
  got = 0;
  uint16_t segment = pc::RegisterFar(buffer, count);
  if (segment == 0) return pc::kDosAccessDenied;
  reg r;
  r.ax = 0x3F00;
  r.bx = handle;
  r.cx = count;
  r.ds = segment;
  pc::Flags flags = CallInterruptWithFlags(0x21, r, r);
  pc::ReleaseFar(segment);
  if (flags.carry) return r.ax;
  got = r.ax;
  return pc::kDosOk;
}

void DosClose(uint16_t handle) {
  reg r;
  r.ax = 0x3E00;
  r.bx = handle;
  CallInterrupt(0x21, r, r);
}
