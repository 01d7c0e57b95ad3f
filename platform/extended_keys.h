// The PC keyboard's codes of the keys that have no character of their own:
// the named keys (arrows, Home, End, Page Up and Down, Ins, Del, F1 to F12)
// with their Shift, Ctrl and Alt scan codes, and the Alt keys of the typing
// keys. One table for every host's keyboard: the terminal's escape
// sequences and the Windows console's key events both end here.
#pragma once

#include <cstdint>

namespace pc {

enum NamedKey {
  kUp, kDown, kLeft, kRight, kHome, kEnd, kPageUp, kPageDown, kInsert,
  kDelete, kF1, kF2, kF3, kF4, kF5, kF6, kF7, kF8, kF9, kF10, kF11, kF12,
  kNoNamedKey,
};

// Modifier bits, as xterm encodes them in "1 + bits".
enum KeyModifier : int { kShiftHeld = 1, kAltHeld = 2, kCtrlHeld = 4 };

// The BIOS code of a named key: character 0 and the scan code that the key
// has with the modifiers held (Ctrl wins over Alt, Alt over Shift).
uint16_t NamedKeyCode(NamedKey key, int modifiers);

// The BIOS code of Alt and the typing key that gives `c` (a letter of
// either case, a digit, Enter, Tab, Backspace or a punctuation key), or 0
// when that key has no Alt code. `erase` is the host's Backspace character;
// 08h and 7Fh are Backspace too.
uint16_t AltKeyCode(uint8_t c, uint8_t erase);

}  // namespace pc
