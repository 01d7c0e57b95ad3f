// Cell output to the terminal and the line-by-line screen without one.
#include "platform/host_screen.h"

#include "platform/cp437.h"
#include "platform/host_terminal.h"
#include "platform/line_screen.h"

namespace pc {
namespace {

bool Inside(const HostScreen& s, int row, int column) {
  return row >= 0 && row < s.rows && column >= 0 && column < s.columns;
}

size_t Index(const HostScreen& s, int row, int column) {
  return static_cast<size_t>(row) * static_cast<size_t>(s.columns) +
         static_cast<size_t>(column);
}

void MoveTo(HostScreen& s, int row, int column) {
  if (s.position_known && s.term_row == row && s.term_column == column) return;
  s.out += "\x1b[" + std::to_string(row + s.row_offset + 1) + ";" +
           std::to_string(column + 1) + "H";
  s.position_known = true;
  s.term_row = row;
  s.term_column = column;
}

void Select(HostScreen& s, uint8_t attribute) {
  if (s.attribute == attribute) return;
  s.out += AttributeSequence(attribute);
  s.attribute = attribute;
}

void Draw(HostScreen& s, int row, int column) {
  size_t i = Index(s, row, column);
  MoveTo(s, row, column);
  Select(s, s.attrs[i]);
  AppendCp437(s.out, s.chars[i]);
  if (++s.term_column >= s.columns) s.position_known = false;  // wrap pending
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
  size_t cells = static_cast<size_t>(rows) * static_cast<size_t>(columns);
  s.chars.assign(cells, ' ');
  s.attrs.assign(cells, 0x07);
  s.out.clear();
  s.position_known = false;
  s.attribute = -1;
  s.cursor_visible = true;
  s.cursor_known = false;  // until the terminal tells where it is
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
    // Index at the bottom row scrolls the terminal itself.
    Select(s, attribute);
    MoveTo(s, bottom, 0);
    s.out += "\x1b" "D";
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
    s.cursor_known = true;
    MoveTo(s, row, column);
    if (!s.cursor_visible) s.out += "\x1b[?25h";
    s.cursor_visible = true;
    NoteCursorHidden(false);
  }
  ScreenFlush(s);
}

void ScreenFlush(HostScreen& s) {
  if (s.fd < 0) return;
  if (s.cursor_visible && s.cursor_known) {
    MoveTo(s, s.cursor_row, s.cursor_column);
  }
  if (s.out.empty()) return;
  WriteAll(s.fd, s.out.data(), s.out.size());
  s.out.clear();
}

void ScreenForget(HostScreen& s, bool cursor_moved) {
  s.position_known = false;
  s.attribute = -1;
  if (cursor_moved) s.cursor_known = false;
}

void ScreenPositionIs(HostScreen& s, int row, int column) {
  s.position_known = true;
  s.term_row = row;
  s.term_column = column;
  s.cursor_known = true;
  s.cursor_row = row;
  s.cursor_column = column;
}

void ScreenFinish(HostScreen& s) {
  if (s.fd < 0) {
    WriteLines(s, LineFinish(s.lines));
  } else {
    ScreenFlush(s);
  }
}

std::string ScreenLine(const HostScreen& s, int row) {
  if (row < 0 || row >= s.rows) return "";
  return CellsText(s.chars.data() + Index(s, row, 0), s.columns);
}

}  // namespace pc
