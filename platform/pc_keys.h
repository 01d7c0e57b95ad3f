// The PC keyboard's codes, as BIOS 16h/00h gives a key: (scan code << 8) |
// character. A key without a character (an arrow, a function key, an Alt
// key) has character 0 and is told by its scan code alone. One table for the
// layer that makes keys, the console that buffers them and the line editor
// that acts on them.
#pragma once

#include <cstdint>

namespace pc {

// Scan codes of the keys that are named somewhere in the program.
enum ScanCode : uint8_t {
  kScanEscape = 0x01,
  kScanBackspace = 0x0E,
  kScanTab = 0x0F,
  kScanAltP = 0x19,
  kScanEnter = 0x1C,
  kScanF8 = 0x42,
  kScanF10 = 0x44,
  kScanHome = 0x47,
  kScanLeft = 0x4B,
  kScanRight = 0x4D,
  kScanEnd = 0x4F,
  kScanDel = 0x53,
  kScanCtrlLeft = 0x73,
  kScanCtrlRight = 0x74,
};

// Characters of the control keys.
enum KeyCharacter : uint8_t {
  kCharBackspace = 0x08,
  kCharTab = 0x09,
  kCharEnter = 0x0D,
  kCharCtrlS = 0x13,
  kCharEscape = 0x1B,
  kCharCtrlBackspace = 0x7F,
};

// The character of Ctrl and a letter ('A' to 'Z').
constexpr uint8_t CtrlKey(char letter) {
  return static_cast<uint8_t>(letter - 'A' + 1);
}

constexpr uint16_t BiosKey(uint8_t scan, uint8_t character) {
  return static_cast<uint16_t>((scan << 8) | character);
}
// An extended key: its scan code, character 0.
constexpr uint16_t ExtendedKey(uint8_t scan) { return BiosKey(scan, 0); }

constexpr uint16_t kKeyEnter = BiosKey(kScanEnter, kCharEnter);
constexpr uint16_t kKeyTab = BiosKey(kScanTab, kCharTab);
constexpr uint16_t kKeyEscape = BiosKey(kScanEscape, kCharEscape);
constexpr uint16_t kKeyBackspace = BiosKey(kScanBackspace, kCharBackspace);
constexpr uint16_t kKeyCtrlBackspace =
    BiosKey(kScanBackspace, kCharCtrlBackspace);

}  // namespace pc
