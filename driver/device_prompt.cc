// The words of the device-error prompt and the answer's keys.
#include "driver/device_prompt.h"

#include <string>
#include <string_view>

#include "runtime/console.h"
#include "runtime/devices.h"
#include "runtime/keyboard.h"
#include "runtime/screen.h"

namespace {

// Tells the user which device failed, waits for a usable answer and hands it back as a
// DeviceAnswer. DeviceErrorPrompt saves the output device, text attribute and break handling,
// picks one of the two describers by error.character_device, and restores what it saved before
// returning. The describers write to whatever output is selected, so the screen must be selected
// first.
void DescribeCharacterDevice(const DeviceError& error) {
  switch (error.code) {
    case 0x09:
      WriteString("Printer out of paper on ");
      break;
    case 0x0A:
      WriteString("Error writing to ");
      break;
    case 0x0B:
      WriteString("Error reading from ");
      break;
    default:
      WriteString("General failure on ");
      break;
  }
  WriteString("device '");
  WriteString(error.device);
  WriteString("'\n");
}

void DescribeDisk(const DeviceError& error) {
  WriteString(error.write ? "Disk write " : "Disk read ");
  std::string drive = "error on drive ";
  // Drives count from 0, so 2 gives 'C'.
  drive += static_cast<char>('A' + error.drive);
  drive += ":\n";
  WriteString(drive);
  switch (error.code) {
    case 0:
      WriteString("Disk is write protected.");
      break;
    case 2:
      WriteString("Drive door may be open.");
      break;
    case 4: case 6: case 7: case 8:
      WriteString("The disk media seems to be flawed.");
      break;
    default:
      WriteString("General failure of the drive.");
      break;
  }
  WriteString("\n");
}

}  // namespace

DeviceAnswer DeviceErrorPrompt(const DeviceError& error) {
  bool was_handling = BreakHandlingEnabled();
  SetBreakHandling(false);
  Device previous = CurrentOutput();
  SelectOutput(Device::screen);
  uint8_t saved_attribute = TextAttribute();
  if (error.character_device) {
    DescribeCharacterDevice(error);
  } else {
    DescribeDisk(error);
  }
  // Bit 3 is the intensity bit of a text attribute: 0x07 becomes 0x0F, for the question alone.
  SetTextAttribute(static_cast<uint8_t>(saved_attribute | 0x08));
  WriteString("Retry, Cancel or Ignore (r/c/i): ");
  SetTextAttribute(saved_attribute);
  ShowHardwareCursor();
  // Stays the answer when the loop ends for want of a keyboard.
  DeviceAnswer answer = DeviceAnswer::fail;
  for (;;) {
    uint16_t key = TakeKey();
    if (key == 0) {
      if (!HasKeyboard()) break;
      continue;  // a break: it is kept for after the answer
    }
    // The low byte holds the character; a key whose low byte matches no letter beeps and is asked
    // for again.
    char c = static_cast<char>(key & 0xFF);
    if (c == 'r' || c == 'R') {
      answer = DeviceAnswer::retry;
    } else if (c == 'c' || c == 'C') {
      answer = DeviceAnswer::fail;
    } else if (c == 'i' || c == 'I') {
      answer = DeviceAnswer::ignore;
    } else {
      Beep();
      continue;
    }
    // The answer is echoed, so that what follows starts on a line of its own.
    WriteString(std::string_view(&c, 1));
    WriteString("\n");
    break;
  }
  HideHardwareCursor();
  SelectOutput(previous);
  SetBreakHandling(was_handling);
  return answer;
}
