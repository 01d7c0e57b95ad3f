// The display of the host PC: character cells drawn on the terminal with
// cursor-positioning sequences, buffered and sent in one write; or, without
// a terminal, the screen as plain lines, each row written out once the
// program leaves it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace pc {

struct HostScreen {
  int fd = -1;       // the terminal, or -1: rows go to line_fd as lines
  int line_fd = 2;
  int rows = 25, columns = 80;
  int row_offset = 0;  // terminal row of screen row 0, counted from 0
  std::vector<uint8_t> chars, attrs;  // what the screen shows
  std::string out;                    // terminal bytes not sent yet
  // Where the terminal's cursor is, when known, in screen coordinates.
  bool position_known = false;
  int term_row = 0, term_column = 0;
  int attribute = -1;  // attribute last selected on the terminal; -1 unknown
  // The hardware cursor.
  bool cursor_visible = true;
  bool cursor_known = true;  // false after text went past it on the terminal
  int cursor_row = 0, cursor_column = 0;
  // Without a terminal: the row written to since it was last written out,
  // and for each row the columns already written out as a line (a row is
  // never written out twice: what is added to it later goes out alone).
  int pending_row = -1;
  std::vector<int> written_columns;
};

void ScreenInit(HostScreen& screen, int fd, int rows, int columns,
                int row_offset);
void ScreenPut(HostScreen& screen, int row, int column, uint8_t character,
               uint8_t attribute);
// Scrolls the rectangle up by one row, blank row at its bottom.
void ScreenScroll(HostScreen& screen, int top, int left, int bottom, int right,
                  uint8_t attribute);
// Shows the hardware cursor there, or hides it for a row off the screen.
void ScreenSetCursor(HostScreen& screen, int row, int column);
// Sends the buffered output, ending with the terminal's cursor at the
// hardware cursor while that is visible. No system call when nothing is due.
void ScreenFlush(HostScreen& screen);
// Something else wrote on the terminal: its cursor and attributes are
// unknown now. With `cursor_moved`, that writing moved the hardware cursor
// too (standard output on the same terminal): it is left where the text
// ended until it is set or asked for again.
void ScreenForget(HostScreen& screen, bool cursor_moved);
// The terminal's cursor, and with it the hardware cursor, is known to stand
// at (row, column).
void ScreenPositionIs(HostScreen& screen, int row, int column);
// At the end: flush, or write out the pending row.
void ScreenFinish(HostScreen& screen);
// A row as a line of text from `column` on: trailing blanks trimmed (and
// leading ones after column 0), printable ASCII as is, every other byte as
// its glyph in UTF-8.
std::string ScreenLine(const HostScreen& screen, int row, int column = 0);
// The SGR sequence that selects a PC text attribute.
std::string AttributeSequence(uint8_t attribute);

}  // namespace pc
