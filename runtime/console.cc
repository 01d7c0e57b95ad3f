// Writing on the current device, and the console's start.
#include "runtime/console.h"

#include "runtime/devices.h"
#include "runtime/keyboard.h"
#include "runtime/screen.h"

namespace {

// Writes on the current device; with `characters` every byte is a
// character.
template <bool characters>
void WriteBytes(std::string_view text) {
  Device current = CurrentOutput();
  if (current == Device::screen) {
    FollowScreenSize();
    FlushOutput(Device::stdout_);
    int count = 0;
    for (char c : text) {
      if constexpr (characters) {
        PutScreenCharacter(static_cast<uint8_t>(c));
      } else {
        PutScreenByte(static_cast<uint8_t>(c));
      }
      if (++count == 11) {
        count = 0;
        PollKeyboard();
      }
    }
  } else if constexpr (characters) {
    WriteDeviceCharacters(current, text);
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

void WriteString(std::string_view text) { WriteBytes<false>(text); }

void WriteNewline() { WriteBytes<false>("\n"); }

void WriteCharacters(std::string_view text) { WriteBytes<true>(text); }
