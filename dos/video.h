// The display as the program reaches it: the BIOS video services (mode,
// cursor, scrolling, the adapter query), the equipment word, the screen's
// size in the BIOS data area, video memory, and the colour adapter's status
// port with the interrupt flag for the retrace wait. What every character
// written on the screen asks for is defined here.
#pragma once

#include <cstdint>

#include "services/the_machine.h"

// A place on the display, counted from 0 as the BIOS counts.
struct BiosPosition {
  int row;
  int column;
};

// BIOS 10h/0Fh.
struct VideoStateResult {
  int mode;
  int page;
  int columns;
};
VideoStateResult VideoState();
// BIOS 10h/00h: sets the mode, which clears the display.
void SetVideoMode(int mode);
// BIOS 10h/1Bh answers only on a VGA-class adapter.
bool VgaClassAdapter();
// 55h AAh at C000h:0000h: an EGA or VGA adapter's ROM.
bool AdapterRomPresent();
// BIOS 11h.
uint16_t EquipmentWord();

// The screen's size in the BIOS data area (word 4Ah, byte 84h plus 1),
// which on a host follows its terminal's.
inline int ScreenColumns() { return pc::TheMachine().ScreenColumns(); }
inline int ScreenRows() { return pc::TheMachine().ScreenRows(); }
// Whether the display is seen only row by row, as the cursor leaves each
// (a host with no terminal).
inline bool DisplaySeenByRows() {
  return pc::TheMachine().DisplaySeenByRows();
}
// Where the display cursor stood when the program started.
BiosPosition StartCursor();

// BIOS 10h/02h; a row outside the display hides the hardware cursor.
void SetBiosCursor(int row, int column);
// BIOS 10h/03h on the active display page.
BiosPosition BiosCursor();
// BIOS 10h/06h: the rows 0 to `bottom`, columns 0 to `right`, up by one,
// a blank row with `attribute` at the bottom.
void ScrollWindowUp(int bottom, int right, uint8_t attribute);

// One character cell of text-mode video memory.
inline void PutVideoCell(int row, int column, uint8_t character,
                         uint8_t attribute) {
  pc::TheMachine().PutCell(row, column, character, attribute);
}
// The colour adapter's status port 3DAh (bit 0: a retrace), and the
// interrupt flag around a cell written during one.
uint8_t ReadStatusPort();
void SetInterruptsEnabled(bool enabled);
