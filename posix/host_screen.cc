// Cell output to the terminal and the line-by-line screen without one.
#include "posix/host_screen.h"

#include <algorithm>

#include "platform/cp437.h"
#include "platform/line_screen.h"
#include "posix/host_terminal.h"

namespace pc {
namespace {

bool Inside(const HostScreen& s, int row, int column) {
  return row >= 0 && row < s.rows && column >= 0 && column < s.columns;
}

size_t Index(const HostScreen& s, int row, int column) {
  return static_cast<size_t>(row) * static_cast<size_t>(s.columns) +
         static_cast<size_t>(column);
}

// Moves the terminal's cursor to the screen cell; a row below the
// terminal's bottom scrolls the terminal up first. False for a row above
// the terminal's top, which cannot be drawn.
bool MoveTo(HostScreen& s, int row, int column) {
  int below = row + s.row_offset - (s.terminal_rows - 1);
  if (below > 0) {
    s.out += "\x1b[" + std::to_string(s.terminal_rows) + ";1H";
    for (int i = 0; i < below; ++i) s.out += "\x1b" "D";
    s.row_offset -= below;
    s.position_known = false;
  }
  if (row + s.row_offset < 0) return false;
  if (s.position_known && s.term_row == row && s.term_column == column) {
    return true;
  }
  s.out += "\x1b[" + std::to_string(row + s.row_offset + 1) + ";" +
           std::to_string(column + 1) + "H";
  s.position_known = true;
  s.term_row = row;
  s.term_column = column;
  return true;
}

void Select(HostScreen& s, uint8_t attribute) {
  if (s.attribute == attribute) return;
  s.out += AttributeSequence(attribute);
  s.attribute = attribute;
}

void Draw(HostScreen& s, int row, int column) {
  size_t i = Index(s, row, column);
  if (!MoveTo(s, row, column)) return;
  Select(s, s.attrs[i]);
  AppendCp437(s.out, s.chars[i]);
  if (++s.term_column >= s.columns) s.position_known = false;  // wrap pending
}

// The column after the row's last character that is not a blank.
int TrimmedEnd(const HostScreen& s, int row) {
  return CellsEnd(s.chars.data() + Index(s, row, 0), s.columns);
}

void WriteLines(HostScreen& s, const std::string& lines) {
  if (!lines.empty()) WriteAll(s.line_fd, lines.data(), lines.size());
}

}  // namespace

std::string AttributeSequence(uint8_t attribute) {
  if (attribute == 0x07) return "\x1b[0m";
  // PC colour numbers to ANSI ones: blue and red, cyan and brown swap.
  static constexpr int kAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  std::string sgr = "\x1b[0";
  if (attribute & 0x08) sgr += ";1";
  int foreground = attribute & 0x07, background = (attribute >> 4) & 0x07;
  if (foreground != 7) sgr += ";3" + std::to_string(kAnsi[foreground]);
  if (background != 0) sgr += ";4" + std::to_string(kAnsi[background]);
  return sgr + "m";
}

void ScreenInit(HostScreen& s, int fd, int rows, int columns, int row_offset) {
  s.fd = fd;
  s.rows = rows;
  s.columns = columns;
  s.row_offset = row_offset;
  s.terminal_rows = rows + row_offset;
  s.last_row = -1;
  size_t cells = static_cast<size_t>(rows) * static_cast<size_t>(columns);
  s.chars.assign(cells, ' ');
  s.attrs.assign(cells, 0x07);
  s.out.clear();
  s.position_known = false;
  s.attribute = -1;
  s.cursor_visible = true;
  s.cursor_known = false;  // until the terminal tells where it is
  s.stops_seen = StopCount();
  if (fd < 0) LineScreenInit(s.lines, rows, columns);
}

void ScreenPut(HostScreen& s, int row, int column, uint8_t character,
               uint8_t attribute) {
  if (s.fd < 0) {
    WriteLines(s, LinePut(s.lines, row, column, character, attribute));
    return;
  }
  if (!Inside(s, row, column)) return;
  size_t i = Index(s, row, column);
  s.chars[i] = character;
  s.attrs[i] = attribute;
  s.last_row = row;
  Draw(s, row, column);
}

void ScreenScroll(HostScreen& s, int top, int left, int bottom, int right,
                  uint8_t attribute) {
  if (s.fd < 0) {
    WriteLines(s, LineScroll(s.lines, top, left, bottom, right, attribute));
    return;
  }
  if (!ClipRectangle(s.rows, s.columns, top, left, bottom, right)) return;
  ShiftCellsUp(s.chars, s.attrs, s.columns, top, left, bottom, right, attribute);
  if (top == 0 && bottom == s.rows - 1 && left == 0 && right == s.columns - 1) {
    Select(s, attribute);
    if (bottom + s.row_offset == s.terminal_rows - 1) {
      // Index at the bottom row scrolls the terminal itself.
      MoveTo(s, bottom, 0);
      s.out += "\x1b" "D";
    } else {
      // The screen ends above or below the terminal's bottom (it followed
      // the terminal's cursor): it moves down one row over the terminal,
      // its text staying where it is, and its new bottom row is cleared.
      ++s.row_offset;
      s.position_known = false;
      if (MoveTo(s, bottom, 0)) s.out += "\x1b[K";
    }
    if (s.last_row > 0) --s.last_row;
    return;
  }
  for (int r = top; r <= bottom; ++r) {
    for (int c = left; c <= right; ++c) Draw(s, r, c);
  }
}

void ScreenSetCursor(HostScreen& s, int row, int column) {
  if (s.fd < 0) {
    WriteLines(s, LineSetCursor(s.lines, row, column));
    s.cursor_visible = Inside(s, row, column);
    s.cursor_row = row;
    s.cursor_column = column;
    return;
  }
  if (!Inside(s, row, column)) {
    if (s.cursor_visible) s.out += "\x1b[?25l";
    s.cursor_visible = false;
    NoteCursorHidden(true);
  } else {
    s.cursor_row = row;
    s.cursor_column = column;
    s.cursor_known = MoveTo(s, row, column);
    if (!s.cursor_visible) s.out += "\x1b[?25h";
    s.cursor_visible = true;
    NoteCursorHidden(false);
  }
  ScreenFlush(s);
}

void ScreenFlush(HostScreen& s) {
  if (s.fd < 0) return;
  if (s.cursor_visible && s.cursor_known) {
    s.cursor_known = MoveTo(s, s.cursor_row, s.cursor_column);
  }
  if (s.out.empty()) return;
  bool drawn = DrawUnlessStopped(s.fd, s.out.data(), s.out.size(), s.stops_seen);
  s.out.clear();
  if (!drawn) {
    s.position_known = false;
    s.attribute = -1;
    return;
  }
  // A cursor whose place is unknown here stands after text (a wrap due).
  NoteLineStart(s.position_known && s.term_column == 0);
}

void ScreenForget(HostScreen& s, bool cursor_moved) {
  s.position_known = false;
  s.attribute = -1;
  if (cursor_moved) s.cursor_known = false;
}

void ScreenPositionIs(HostScreen& s, int row, int column) {
  if (s.fd >= 0) NoteLineStart(column == 0);
  s.position_known = true;
  s.term_row = row;
  s.term_column = column;
  s.cursor_known = true;
  s.cursor_row = row;
  s.cursor_column = column;
}

int ScreenAnchorRow(const HostScreen& s) {
  if (s.cursor_visible && s.cursor_known) return s.cursor_row;
  return s.last_row >= 0 ? s.last_row : s.cursor_row;
}

int ScreenResize(HostScreen& s, int terminal_rows, int terminal_columns,
                 int most_rows, int most_columns, int anchor) {
  int rows = std::clamp(terminal_rows, 1, most_rows);
  int columns = std::clamp(terminal_columns, 1, most_columns);
  int shift = std::max(0, anchor - (rows - 1));
  std::vector<uint8_t> chars(static_cast<size_t>(rows) * columns, ' ');
  std::vector<uint8_t> attrs(chars.size(), 0x07);
  for (int r = 0; r < rows && r + shift < s.rows; ++r) {
    for (int c = 0; c < columns && c < s.columns; ++c) {
      size_t to = static_cast<size_t>(r) * columns + c;
      chars[to] = s.chars[Index(s, r + shift, c)];
      attrs[to] = s.attrs[Index(s, r + shift, c)];
    }
  }
  s.chars.swap(chars);
  s.attrs.swap(attrs);
  s.rows = rows;
  s.columns = columns;
  s.terminal_rows = terminal_rows;
  s.row_offset = terminal_rows - rows;
  s.cursor_row = std::clamp(s.cursor_row - shift, 0, rows - 1);
  s.cursor_column = std::min(s.cursor_column, columns - 1);
  if (s.last_row >= 0) s.last_row = std::clamp(s.last_row - shift, 0, rows - 1);
  s.position_known = false;
  return std::clamp(anchor - shift, 0, rows - 1);
}

void ScreenRedrawFrom(HostScreen& s, int anchor, int terminal_row,
                      bool after_text) {
  if (s.fd < 0) return;
  s.attribute = -1;
  s.position_known = false;
  if (after_text) {
    // A new line below the text, scrolling when it is the bottom one.
    s.out += "\r\n";
    terminal_row = std::min(terminal_row + 1, s.terminal_rows - 1);
  }
  s.row_offset = terminal_row - anchor;
  int last = anchor;
  for (int r = anchor + 1; r < s.rows; ++r) {
    if (TrimmedEnd(s, r) > 0) last = r;
  }
  for (int r = anchor; r <= last; ++r) {
    if (!MoveTo(s, r, 0)) continue;
    int end = TrimmedEnd(s, r);
    for (int c = 0; c < end; ++c) Draw(s, r, c);
    if (end < s.columns && MoveTo(s, r, end)) {
      s.out += r == last ? "\x1b[J" : "\x1b[K";
    }
  }
}

void ScreenFinish(HostScreen& s) {
  if (s.fd < 0) {
    WriteLines(s, LineFinish(s.lines));
  } else {
    ScreenFlush(s);
  }
}

}  // namespace pc
