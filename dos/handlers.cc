// The entries that the vector table calls with the registers, and the
// program's handlers behind them.
#include "dos/handlers.h"

#include "services/far_memory.h"
#include "services/vectors.h"

namespace {

BreakHandler on_break = nullptr;
BreakHandler on_control_c = nullptr;
DeviceErrorHandler on_device_error = nullptr;

// The handlers that were in place before the program's.
pc::InterruptHandler previous_break_vector = nullptr;
pc::InterruptHandler previous_control_c_vector = nullptr;

void BreakEntry(reg&, pc::Flags&) { on_break(); }

void ControlCEntry(reg&, pc::Flags&) { on_control_c(); }

// On entry AH bit 7 is set for a character device and bit 0 for a write,
// AL is the drive, DI's low byte the critical-error code, and ES:SI the
// device's 8-byte name; the answer goes back in AL.
void DeviceErrorEntry(reg& r, pc::Flags&) {
  DeviceError error;
  error.character_device = (r.ah() & 0x80) != 0;
  error.write = (r.ah() & 1) != 0;
  error.drive = r.al();
  error.code = r.di & 0xFF;
  if (error.character_device) {
    if (const uint8_t* name = pc::ResolveFar(r.es, r.si, 8)) {
      for (int i = 0; i < 8 && name[i] != ' ' && name[i] != 0; ++i) {
        error.device += static_cast<char>(name[i]);
      }
    }
  }
  switch (on_device_error(error)) {
    case DeviceAnswer::ignore:
      r.set_al(pc::kCriticalIgnore);
      break;
    case DeviceAnswer::retry:
      r.set_al(pc::kCriticalRetry);
      break;
    case DeviceAnswer::fail:
      r.set_al(pc::kCriticalFail);
      break;
  }
}

}  // namespace

void InstallBreakHandlers(BreakHandler ctrl_break, BreakHandler control_c) {
  on_break = ctrl_break;
  on_control_c = control_c;
  if (pc::GetVector(0x1B) != BreakEntry) {
    previous_break_vector = pc::GetVector(0x1B);
  }
  if (pc::GetVector(0x23) != ControlCEntry) {
    previous_control_c_vector = pc::GetVector(0x23);
  }
  pc::SetVector(0x1B, BreakEntry);
  pc::SetVector(0x23, ControlCEntry);
}

void RestoreBreakHandlers() {
  pc::SetVector(0x1B, previous_break_vector);
  pc::SetVector(0x23, previous_control_c_vector);
}

void InstallDeviceErrorHandler(DeviceErrorHandler handler) {
  on_device_error = handler;
  pc::SetVector(0x24, DeviceErrorEntry);
}
