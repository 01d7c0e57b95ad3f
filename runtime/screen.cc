// The ScreenWindow and its cursor, the cells it writes and RetraceSync,
// and a drawing held back until the screen is used again.
#include "runtime/screen.h"

#include <algorithm>

#include "dos/video.h"
#include "runtime/errors.h"

namespace {

int window_rows = 25, window_columns = 80;
int cursor_row = 0, cursor_column = 0;
uint8_t attribute = kNormalAttribute;

bool retrace_sync = false;
bool retrace_possible = false;

// The drawing held back (HoldDrawing), or null.
void (*held)() = nullptr;

// Whatever the screen does next comes after the drawing held back.
inline void DrawHeldFirst() {
  if (held != nullptr) DrawHeld();
}

void WaitRetrace() {
  // Wait for the end of a retrace, then for the start of the next one.
  while (ReadStatusPort() & 1) {
  }
  while (!(ReadStatusPort() & 1)) {
  }
}

void PutScreenCell(int row, int column, uint8_t ch) {
  if (retrace_sync) {
    WaitRetrace();
    SetInterruptsEnabled(false);
    PutVideoCell(row, column, ch, attribute);
    SetInterruptsEnabled(true);
  } else {
    PutVideoCell(row, column, ch, attribute);
  }
}

void ScreenNewline() {
  for (int c = cursor_column; c < window_columns; ++c) {
    PutScreenCell(cursor_row, c, ' ');
  }
  cursor_column = 0;
  if (cursor_row < window_rows - 1) {
    ++cursor_row;
  } else {
    ScrollWindowUp(window_rows - 1, window_columns - 1, attribute);
  }
}

}  // namespace

void ScreenStart() {
  held = nullptr;  // a new run: nothing of an earlier one is drawn
  retrace_sync = false;
  attribute = kNormalAttribute;

  // The display mode: monochrome text stays, anything else but mode 3
  // becomes mode 3.
  int mode = VideoState().mode;
  uint16_t equipment = EquipmentWord();
  bool mono = (mode == 7 || mode == 2) && (equipment & 0x30) == 0x30;
  if (mode != 3 && !mono) SetVideoMode(3);
  window_columns = std::max(ScreenColumns(), 1);
  window_rows = std::max(ScreenRows(), 1);
  BiosPosition start = StartCursor();
  cursor_row = start.row;
  cursor_column = start.column;
  if (cursor_row < 0 || cursor_row >= window_rows) cursor_row = window_rows - 1;
  if (cursor_column < 0 || cursor_column >= window_columns) cursor_column = 0;

  // An EGA or VGA class adapter shows no snow; RetraceSync is possible only
  // on a colour graphics adapter in 80x25 colour.
  bool vga_class = VgaClassAdapter();
  bool ega_vga = AdapterRomPresent() || vga_class;
  retrace_possible = (equipment & 0x30) == 0x20 && !ega_vga;
}

void PutScreenByte(uint8_t b) {
  DrawHeldFirst();
  switch (b) {
    case '\r':
      return;
    case '\n':
      ScreenNewline();
      return;
    case '\t': {
      int blanks = 8 - cursor_column % 8;
      for (int i = 0; i < blanks; ++i) {
        PutScreenCell(cursor_row, cursor_column, ' ');
        if (++cursor_column >= window_columns) {
          ScreenNewline();
          return;
        }
      }
      return;
    }
    default:
      PutScreenCharacter(b);
  }
}

void PutScreenCharacter(uint8_t b) {
  DrawHeldFirst();
  PutScreenCell(cursor_row, cursor_column, b);
  if (++cursor_column >= window_columns) ScreenNewline();
}

void FollowScreenSize() {
  int columns = std::max(ScreenColumns(), 1);
  int rows = std::max(ScreenRows(), 1);
  if (columns == window_columns && rows == window_rows) return;
  window_columns = columns;
  window_rows = rows;
  cursor_row = std::min(cursor_row, rows - 1);
  cursor_column = std::min(cursor_column, columns - 1);
}

CursorPosition GetCursor() {
  DrawHeldFirst();
  return {cursor_row, cursor_column};
}

void SetCursor(int row, int column) {
  DrawHeldFirst();
  FollowScreenSize();
  if (row < 0 || row >= window_rows || column < 0 ||
      column >= window_columns) {
    RaiseError(kErrorCursor);
  }
  cursor_row = row;
  cursor_column = column;
  ShowHardwareCursor();
}

int WindowRows() {
  FollowScreenSize();
  return window_rows;
}
int WindowColumns() {
  FollowScreenSize();
  return window_columns;
}
void SetTextAttribute(uint8_t a) {
  DrawHeldFirst();
  attribute = a;
}
uint8_t TextAttribute() { return attribute; }

void ShowHardwareCursor() {
  DrawHeldFirst();
  SetBiosCursor(cursor_row, cursor_column);
}
void HideHardwareCursor() {
  DrawHeldFirst();
  SetBiosCursor(127, 0);
}

void SetRetraceSync(bool on) {
  DrawHeldFirst();
  retrace_sync = on && retrace_possible;
}

bool ScreenSeenByRows() { return DisplaySeenByRows(); }

void HoldDrawing(void (*draw)()) { held = draw; }

void DrawHeld() {
  void (*draw)() = held;
  held = nullptr;
  if (draw != nullptr) draw();
}
