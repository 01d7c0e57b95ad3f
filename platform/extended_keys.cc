// The scan-code tables of the named keys and of the Alt keys.
#include "platform/extended_keys.h"

#include "platform/pc_keys.h"

namespace pc {
namespace {

// Turns a key and its modifiers into a BIOS key code by table lookup. NamedKeyCode takes a row of
// kScan by the key's enum value and a column by the modifiers, while AltKeyCode goes from a typed
// character to the code of its key with Alt. Both return 0 for a key without a code, and neither
// keeps any state.
struct ScanCodes {
  uint8_t plain, shift, ctrl, alt;
};

// The rows stand in the order of NamedKey, which indexes them directly: a key added to the enum
// needs its row at the same place here.
constexpr ScanCodes kScan[] = {
    {0x48, 0x48, 0x8D, 0x98},  // Up
    {0x50, 0x50, 0x91, 0xA0},  // Down
    {kScanLeft, kScanLeft, kScanCtrlLeft, 0x9B},
    {kScanRight, kScanRight, kScanCtrlRight, 0x9D},
    {kScanHome, kScanHome, 0x77, 0x97},
    {kScanEnd, kScanEnd, 0x75, 0x9F},
    {0x49, 0x49, 0x84, 0x99},  // Page Up
    {0x51, 0x51, 0x76, 0xA1},  // Page Down
    {0x52, 0x52, 0x92, 0xA2},  // Ins
    {kScanDel, kScanDel, 0x93, 0xA3},
    {0x3B, 0x54, 0x5E, 0x68}, {0x3C, 0x55, 0x5F, 0x69},  // F1, F2
    {0x3D, 0x56, 0x60, 0x6A}, {0x3E, 0x57, 0x61, 0x6B},  // F3, F4
    {0x3F, 0x58, 0x62, 0x6C}, {0x40, 0x59, 0x63, 0x6D},  // F5, F6
    {0x41, 0x5A, 0x64, 0x6E},                            // F7
    {kScanF8, 0x5B, 0x65, 0x6F},
    {0x43, 0x5C, 0x66, 0x70},                            // F9
    {kScanF10, 0x5D, 0x67, 0x71},
    {0x85, 0x87, 0x89, 0x8B}, {0x86, 0x88, 0x8A, 0x8C},  // F11, F12
};

// PC scan codes of the letter keys, 'a' to 'z'.
constexpr uint8_t kLetterScan[26] = {
    0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32,
    0x31, 0x18, 0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C,
};

}  // namespace

uint16_t NamedKeyCode(NamedKey key, int modifiers) {
  if (key < kUp || key >= kNoNamedKey) return 0;
  const ScanCodes& s = kScan[key];
  // The first modifier found decides: F1 with Ctrl and Shift (4 + 1) takes 5Eh, the Ctrl column.
  uint8_t scan = (modifiers & kCtrlHeld)    ? s.ctrl
                 : (modifiers & kAltHeld)   ? s.alt
                 : (modifiers & kShiftHeld) ? s.shift
                                            : s.plain;
  return ExtendedKey(scan);
}

uint16_t AltKeyCode(uint8_t c, uint8_t erase) {
  if (c >= 'a' && c <= 'z') return ExtendedKey(kLetterScan[c - 'a']);
  if (c >= 'A' && c <= 'Z') return ExtendedKey(kLetterScan[c - 'A']);
  // '1' gives 78h and '9' gives 80h; '0' comes last in the row, with 81h.
  if (c >= '1' && c <= '9') return ExtendedKey(static_cast<uint8_t>(0x78 + c - '1'));
  if (c == '0') return 0x8100;
  // This test stands after the letters and digits but before the switch, so an erase character
  // that is also a punctuation key counts as Backspace.
  if (c == erase || c == 0x08 || c == 0x7F) return ExtendedKey(kScanBackspace);
  switch (c) {
    case 0x0D: case 0x0A: return ExtendedKey(kScanEnter);
    case 0x09: return 0xA500;
    case '-': return 0x8200;
    case '=': return 0x8300;
    case '[': return 0x1A00;
    case ']': return 0x1B00;
    case ';': return 0x2700;
    case '\'': return 0x2800;
    case '`': return 0x2900;
    case '\\': return 0x2B00;
    case ',': return 0x3300;
    case '.': return 0x3400;
    case '/': return 0x3500;
    default: return 0;
  }
}

}  // namespace pc
