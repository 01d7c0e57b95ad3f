// The device-error prompt: a device error that DOS puts to the program
// (interrupt 24h) is described on the screen and answered by the user with
// Retry, Cancel or Ignore.
#pragma once

#include "dos/handlers.h"

// Describes the error, asks "Retry, Cancel or Ignore (r/c/i): " and takes
// keys until one of them (a wrong key beeps); a break meanwhile is kept for
// after the answer. Without a keyboard the answer is Cancel.
DeviceAnswer DeviceErrorPrompt(const DeviceError& error);
