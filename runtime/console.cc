// Writing on the current device, and the console's start.
#include "runtime/console.h"

#include "runtime/devices.h"
#include "runtime/keyboard.h"
#include "runtime/screen.h"

namespace {

void WriteBytes(std::string_view text) {
  Device current = CurrentOutput();
  if (current == Device::screen) {
    FollowScreenSize();
    FlushOutput(Device::stdout_);
    int count = 0;
    for (char c : text) {
      PutScreenByte(static_cast<uint8_t>(c));
      if (++count == 11) {
        count = 0;
        PollKeyboard();
      }
    }
  } else {
    WriteDeviceBytes(current, text);
  }
  PollKeyboard();
}

}  // namespace

void ConsoleStart() {
  DevicesStart();
  KeyboardStart();
  ScreenStart();
  CatchBreaks();
  HideHardwareCursor();
}

void WriteString(std::string_view text) { WriteBytes(text); }

void WriteNewline() { WriteBytes("\n"); }
