// The BIOS video and equipment calls, and the display's memory and port,
// which the PC's machine holds.
#include "dos/video.h"

#include "dos/interrupt.h"
#include "services/vectors.h"

// The answer comes back in the record that asked: AH, which held the function number, now holds
// the columns.
VideoStateResult VideoState() {
  reg r;
  r.set_ah(0x0F);
  CallInterrupt(0x10, r, r);
  return {r.al(), r.bh(), r.ah()};
}

// The mask keeps AH at 0, the function that sets a mode; a mode of 103h would otherwise call
// function 01h.
void SetVideoMode(int mode) {
  reg r;
  r.ax = static_cast<uint16_t>(mode & 0xFF);
  CallInterrupt(0x10, r, r);
}

// AL goes in as 0 and comes back as 1Bh only from a BIOS that knows this function.
bool VgaClassAdapter() {
  reg r;
  r.ax = 0x1B00;
  CallInterrupt(0x10, r, r);
  return r.al() == 0x1B;
}

bool AdapterRomPresent() { return pc::TheMachine().adapter.rom_signature; }

uint16_t EquipmentWord() {
  reg r;
  CallInterrupt(0x11, r, r);
  return r.ax;
}

BiosPosition StartCursor() {
  BiosPosition at{0, 0};
  pc::TheMachine().StartCursor(at.row, at.column);
  return at;
}

// Row 24, column 79 make DX 184Fh; the mask keeps a large or negative column from spilling into
// the row.
void SetBiosCursor(int row, int column) {
  reg r;
  r.ax = 0x0200;
  r.dx = static_cast<uint16_t>((row << 8) | (column & 0xFF));
  CallInterrupt(0x10, r, r);
}

// Each page has its own cursor, so the page shown is asked for first.
BiosPosition BiosCursor() {
  VideoStateResult state = VideoState();
  reg r;
  r.set_ah(0x03);
  r.set_bh(static_cast<uint8_t>(state.page));
  CallInterrupt(0x10, r, r);
  return {r.dh(), r.dl()};
}

// Scrolls by one line (AL) from the top left corner (CX = 0). `right` is not masked, so it must
// stay within 0 to 255.
void ScrollWindowUp(int bottom, int right, uint8_t attribute) {
  reg r;
  r.ax = 0x0601;
  r.bx = static_cast<uint16_t>(attribute << 8);
  r.cx = 0;
  r.dx = static_cast<uint16_t>((bottom << 8) | right);
  CallInterrupt(0x10, r, r);
}

uint8_t ReadStatusPort() { return pc::TheMachine().ReadPort(0x3DA); }

void SetInterruptsEnabled(bool enabled) {
  pc::TheMachine().SetInterruptsEnabled(enabled);
}
