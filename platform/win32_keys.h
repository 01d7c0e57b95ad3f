// The Windows console's key events as PC keys, (scan code << 8) | character
// as BIOS 16h/00h gives them.
//
// Pure: the caller copies each KEY_EVENT_RECORD into a ConsoleKeyEvent, so
// that this mapping builds and is tested on every host.
#pragma once

#include <cstdint>
#include <deque>

namespace pc {

// The fields of a KEY_EVENT_RECORD, with the same values.
struct ConsoleKeyEvent {
  bool key_down = true;
  uint16_t repeat = 1;
  uint16_t virtual_key = 0;
  uint16_t scan = 0;       // the PC scan code of the key
  uint16_t character = 0;  // UTF-16 unit, 0 for none
  uint32_t control = 0;    // dwControlKeyState
};

// dwControlKeyState bits.
enum ConsoleControl : uint32_t {
  kRightAltPressed = 0x0001,
  kLeftAltPressed = 0x0002,
  kRightCtrlPressed = 0x0004,
  kLeftCtrlPressed = 0x0008,
  kShiftPressed = 0x0010,
};

struct ConsoleKeyMapper {
  // The first half of a character outside the BMP, until its second comes.
  uint16_t high_surrogate = 0;
};

// Appends the PC keys of one event: none for a key release or a lone
// modifier, `repeat` copies otherwise. A named key (arrows, Home, End, Page
// Up and Down, Ins, Del, F1 to F12) gets its BIOS code with Shift, Ctrl or
// Alt; Alt and a typing key its Alt code; a character below 80h comes with
// the event's scan code, and any other character as its UTF-8 bytes with
// scan code 0, as the program holds text as bytes. AltGr (Right Alt with
// Left Ctrl) typing a character is that character.
void MapConsoleKey(ConsoleKeyMapper& mapper, const ConsoleKeyEvent& event,
                   std::deque<uint16_t>& keys);

}  // namespace pc
