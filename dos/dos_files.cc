// The DOS handle calls (3Dh, 3Fh, 3Eh, 40h) with far pointers to the name
// and to the buffer window of each read or write, and the device
// information of a handle (44h).
#include "dos/dos_files.h"

#include <algorithm>
#include <string>

#include "dos/interrupt.h"
#include "platform/machine.h"
#include "platform/read_whole.h"
#include "services/far_memory.h"

namespace {

// DOS 3Dh or 3Ch (`ax`) on the NUL-terminated path as DS:DX.
int OpenOrCreate(uint16_t ax, std::string_view path, uint16_t& handle) {
  std::string name(path);  // NUL-terminated for DS:DX
  uint16_t segment = pc::RegisterFar(name.data(), name.size() + 1);
  if (segment == 0) return pc::kDosTooManyOpenFiles;
  reg r;
  r.ax = ax;
  r.ds = segment;
  pc::Flags flags = CallInterruptWithFlags(0x21, r, r);
  pc::ReleaseFar(segment);
  if (flags.carry) return r.ax;
  handle = r.ax;
  return pc::kDosOk;
}

// DOS 3Fh or 40h on `handle` with the `count` bytes at `data` as DS:DX;
// `done` is how many were moved.
int Transfer(uint16_t function, uint16_t handle, void* data, uint16_t count,
             uint16_t& done) {
  done = 0;
  uint16_t segment = pc::RegisterFar(data, count);
  if (segment == 0) {
    return function == 0x3F ? pc::kDosAccessDenied : pc::kDosInvalidHandle;
  }
  reg r;
  r.ax = static_cast<uint16_t>(function << 8);
  r.bx = handle;
  r.cx = count;
  r.ds = segment;
  pc::Flags flags = CallInterruptWithFlags(0x21, r, r);
  pc::ReleaseFar(segment);
  if (flags.carry) return r.ax;
  done = r.ax;
  return pc::kDosOk;
}

}  // namespace

int DosOpenForReading(std::string_view path, uint16_t& handle) {
  return OpenOrCreate(0x3D00, path, handle);
}

int DosCreate(std::string_view path, uint16_t& handle) {
  return OpenOrCreate(0x3C00, path, handle);  // CX = 0: a normal file
}

int DosRead(uint16_t handle, void* buffer, uint16_t count, uint16_t& got) {
  return Transfer(0x3F, handle, buffer, count, got);
}

void DosClose(uint16_t handle) {
  reg r;
  r.ax = 0x3E00;
  r.bx = handle;
  CallInterrupt(0x21, r, r);
}

DosWholeRead DosReadWhole(std::string_view path, uint64_t size, size_t limit,
                          pc::FileBytes& bytes) {
  DosWholeRead result;
  uint16_t handle = 0;
  result.open_error = DosOpenForReading(path, handle);
  if (result.open_error != pc::kDosOk) {
    bytes.clear();
    return result;
  }
  // The handle is closed however the read ends (out of memory too).
  struct CloseOnExit {
    uint16_t handle;
    ~CloseOnExit() { DosClose(handle); }
  } close_on_exit{handle};
  // A room larger than one DOS read takes several; one that gives less than
  // it asked for is the end of the file. A failed read ends the bytes too,
  // those before it kept.
  pc::ReadWhole(size, limit, bytes, [&](char* at, size_t room, size_t& got) {
    got = 0;
    while (got < room) {
      auto ask = static_cast<uint16_t>(std::min<size_t>(room - got, 0xFFFF));
      uint16_t n = 0;
      result.read_error = DosRead(handle, at + got, ask, n);
      if (result.read_error != pc::kDosOk) break;
      got += n;
      if (n < ask) break;
    }
    return true;
  });
  return result;
}

int DosWrite(uint16_t handle, const uint8_t* data, uint16_t count,
             uint16_t& written) {
  return Transfer(0x40, handle, const_cast<uint8_t*>(data), count, written);
}

int DosWriteWhole(std::string_view path, std::string_view text) {
  uint16_t handle = 0;
  int error = DosCreate(path, handle);
  if (error != pc::kDosOk) return error;
  while (!text.empty()) {
    auto count = static_cast<uint16_t>(std::min<size_t>(text.size(), 0x8000));
    uint16_t written = 0;
    error = DosWrite(handle, reinterpret_cast<const uint8_t*>(text.data()),
                     count, written);
    if (error == pc::kDosOk && written < count) error = pc::kDosWriteFault;
    if (error != pc::kDosOk) break;
    text.remove_prefix(count);
  }
  DosClose(handle);
  return error;
}

namespace {

// The device-information word of `handle`, 0 (a file) when DOS cannot
// tell.
uint16_t DeviceInformation(uint16_t handle) {
  reg r;
  r.ax = 0x4400;
  r.bx = handle;
  pc::Flags flags = CallInterruptWithFlags(0x21, r, r);
  return flags.carry ? 0 : r.dx;
}

}  // namespace

bool DosHandleIsConsole(uint16_t handle) {
  constexpr uint16_t kConsole = pc::kDeviceCharacter | pc::kDeviceConsoleOutput;
  return (DeviceInformation(handle) & kConsole) == kConsole;
}

void DosSetRawMode(uint16_t handle, bool raw) {
  uint16_t info = DeviceInformation(handle);
  if ((info & pc::kDeviceCharacter) == 0) return;
  reg r;
  r.ax = 0x4401;
  r.bx = handle;
  r.dx = static_cast<uint16_t>(
      (info & 0xFF & ~pc::kDeviceRaw) | (raw ? pc::kDeviceRaw : 0));
  CallInterrupt(0x21, r, r);
}

std::string_view DosErrorText(int error) {
  switch (error) {
    case pc::kDosFileNotFound:
    case pc::kDosPathNotFound:
      return "No such file or directory";
    case pc::kDosTooManyOpenFiles:
      return "Too many open files";
    case pc::kDosAccessDenied:
      return "Permission denied";
    case pc::kDosWriteFault:
      return "No space left on device";
    case pc::kDosNameTooLong:
      return "File name too long";
    default:
      return "Input/output error";
  }
}
