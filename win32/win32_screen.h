// The display of the Windows host: the screen is the console's window,
// drawn as cells (CP437 bytes as their glyphs) with WriteConsoleOutputW.
// Cells written since the last flush are kept and sent a row span at a
// time, so that a progress line costs a few console calls, not one a cell.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace pc {

struct Win32Screen {
  void* output = nullptr;  // CONOUT$
  int rows = 25, columns = 80;
  int top = 0, left = 0;  // buffer cell of screen row 0, column 0
  int buffer_rows = 25, buffer_columns = 80;
  std::vector<uint8_t> chars, attrs;  // what the screen shows
  std::vector<int> dirty_from, dirty_to;  // per row, cells not sent yet
  bool any_dirty = false;
  // The hardware cursor as the program set it, and whether the console
  // shows it so yet.
  bool cursor_visible = true;
  int cursor_row = 0, cursor_column = 0;
  bool cursor_dirty = false;
  unsigned long cursor_size = 25;
};

// The UTF-16 glyph of a CP437 byte.
wchar_t Cp437Unit(uint8_t byte);

// Takes the console window as the screen (at most `most_rows` of its
// bottom rows and `most_columns` columns) and gives where the console's
// cursor stands in it. A cursor outside the window brings the window to it.
void Win32ScreenInit(Win32Screen& screen, void* output, int most_rows,
                     int most_columns, unsigned long cursor_size, int& row,
                     int& column);
void Win32ScreenPut(Win32Screen& screen, int row, int column, uint8_t character,
                    uint8_t attribute);
// Scrolls the rectangle up by one row, blank row at its bottom. The whole
// screen scrolls as a console does, the row leaving the top kept above it
// in the console's buffer when the buffer is taller than the window.
void Win32ScreenScroll(Win32Screen& screen, int top, int left, int bottom,
                       int right, uint8_t attribute);
// Shows the hardware cursor there, or hides it for a row off the screen.
void Win32ScreenSetCursor(Win32Screen& screen, int row, int column);
// Sends the cells and the cursor that changed.
void Win32ScreenFlush(Win32Screen& screen);
// Something else wrote on the console (standard output): where its window
// and cursor are now, in screen coordinates.
void Win32ScreenResync(Win32Screen& screen, int& row, int& column);

}  // namespace pc
