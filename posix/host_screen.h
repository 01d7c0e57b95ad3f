// The display of the host PC: character cells drawn on the terminal with
// cursor-positioning sequences, buffered and sent in one write; or, without
// a terminal, the screen as plain lines, each row written out once the
// program leaves it. On a terminal the cells are the program's framebuffer:
// what changed since the terminal was last drawn goes out in a frame (at
// most kFrameMs apart while the program only writes and polls; at once
// when it waits, ends or asks the terminal), drawn as the cells that
// differ from what the terminal shows.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/line_screen.h"

namespace pc {

struct HostScreen {
  int fd = -1;       // the terminal, or -1: rows go to line_fd as lines
  int line_fd = 2;
  int rows = 25, columns = 80;
  // Terminal row of screen row 0, counted from 0. After a stop or a change
  // of size the screen follows the terminal's cursor, so this may put rows
  // above the terminal's top (they are not drawn) or below its bottom (a
  // draw there scrolls the terminal first).
  int row_offset = 0;
  int terminal_rows = 25;
  int last_row = -1;  // the row last written to
  std::vector<uint8_t> chars, attrs;  // what the screen shows
  // What the terminal shows of each cell, as far as drawn: its character
  // and attribute, or unknown; the cells put since the last frame that may
  // differ from it, and the rows they lie in.
  std::vector<uint32_t> shown;
  std::vector<uint8_t> put;
  int changed_first = 0, changed_last = -1;
  long last_frame = 0;                // when a frame went out (ms)
  std::string out;                    // terminal bytes not sent yet
  // Where the terminal's cursor is, when known, in screen coordinates.
  bool position_known = false;
  int term_row = 0, term_column = 0;
  int attribute = -1;  // attribute last selected on the terminal; -1 unknown
  // The stops (StopCount) the screen has followed: after another one
  // nothing is drawn until the host has found the terminal's cursor again.
  long stops_seen = 0;
  // The hardware cursor.
  bool cursor_visible = true;
  bool cursor_known = true;  // false after text went past it on the terminal
  int cursor_row = 0, cursor_column = 0;
  // Without a terminal: the screen as lines.
  LineScreen lines;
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
// Sends the buffered output and the cells changed since the last frame,
// ending with the terminal's cursor at the hardware cursor while that is
// visible. No system call when nothing is due. After a stop that the
// screen has not followed yet the output is dropped instead: it was drawn
// for a terminal that the shell has written on since.
void ScreenFlush(HostScreen& screen);
// The same, when a frame is due: `now_ms` (a monotonic clock) is at least
// kFrameMs after the last one went out.
constexpr long kFrameMs = 33;
void ScreenFrame(HostScreen& screen, long now_ms);
// The monotonic clock in milliseconds: it advances once a kernel tick (a
// few milliseconds) and reads without asking the time hardware.
long CoarseMilliseconds();
// Something else wrote on the terminal: its cursor and attributes are
// unknown now. With `cursor_moved`, that writing moved the hardware cursor
// too (standard output on the same terminal): it is left where the text
// ended until it is set or asked for again.
void ScreenForget(HostScreen& screen, bool cursor_moved);
// The terminal's cursor, and with it the hardware cursor, is known to stand
// at (row, column).
void ScreenPositionIs(HostScreen& screen, int row, int column);
// The row the program is at: the hardware cursor's while it is shown, else
// the row last written to.
int ScreenAnchorRow(const HostScreen& screen);
// The terminal has `terminal_rows` x `terminal_columns` now: the screen
// takes that size (its rows at most `most_rows`, columns `most_columns`).
// When the rows are fewer than `anchor` needs, the top rows give way, as
// on the terminal. Gives the anchor's new row.
int ScreenResize(HostScreen& screen, int terminal_rows, int terminal_columns,
                 int most_rows, int most_columns, int anchor);
// The terminal's cursor is at the start of terminal row `terminal_row`, or
// after text on it: the screen's row `anchor` goes there (the next row when
// the cursor stands after text), and it and the rows below it that hold
// text are drawn again; the rest of the terminal below is cleared.
void ScreenRedrawFrom(HostScreen& screen, int anchor, int terminal_row,
                      bool after_text);
// At the end: flush, or write out the pending row.
void ScreenFinish(HostScreen& screen);
// The SGR sequence that selects a PC text attribute.
std::string AttributeSequence(uint8_t attribute);

}  // namespace pc
