// The program's interrupt handlers, installed through the vector table:
// the Ctrl-Break (1Bh) and DOS's Ctrl-C (23h), and the critical device
// error (24h) with its registers read into a plain record.
#pragma once

#include <string>

// A handler of a break, called as its interrupt is entered.
using BreakHandler = void (*)();
// Installs the handlers of 1Bh and 23h. The handlers found in place the
// first time (set up again, as tests do, they stay those) are what
// RestoreBreakHandlers puts back.
void InstallBreakHandlers(BreakHandler ctrl_break, BreakHandler control_c);
void RestoreBreakHandlers();

// A device error as DOS puts it to the program.
struct DeviceError {
  bool character_device = false;
  bool write = false;
  int drive = 0;  // 0 is A:
  int code = 0;   // the critical-error code
  std::string device;  // a character device's name, blanks dropped
};
enum class DeviceAnswer { ignore, retry, fail };
using DeviceErrorHandler = DeviceAnswer (*)(const DeviceError& error);
void InstallDeviceErrorHandler(DeviceErrorHandler handler);
