// Cell output to the terminal and the line-by-line screen without one.
#include "platform/host_screen.h"

#include <algorithm>

#include "platform/cp437.h"
#include "platform/host_terminal.h"

namespace pc {
namespace {

// Keeps the screen's cells in memory and shows changes in one of two ways, chosen by `fd`. With a
// terminal, drawing appends escape sequences and glyphs to `out`, leaving out moves and colours
// the terminal already has, and ScreenFlush sends them. Without one, a row is remembered as
// pending and written as a line when output or the cursor goes to another row, before a scroll, or
// at the end. ScreenInit must come first, as it sizes the cell arrays that the other functions
// index.
bool Inside(const HostScreen& s, int row, int column) {
  return row >= 0 && row < s.rows && column >= 0 && column < s.columns;
}

size_t Index(const HostScreen& s, int row, int column) {
  return static_cast<size_t>(row) * static_cast<size_t>(s.columns) +
         static_cast<size_t>(column);
}

// Terminal rows and columns count from 1: with a row offset of 3, cell (0, 0) is sent as row 4,
// column 1.
void MoveTo(HostScreen& s, int row, int column) {
  if (s.position_known && s.term_row == row && s.term_column == column) return;
  s.out += "\x1b[" + std::to_string(row + s.row_offset + 1) + ";" +
           std::to_string(column + 1) + "H";
  s.position_known = true;
  s.term_row = row;
  s.term_column = column;
}

void Select(HostScreen& s, uint8_t attribute) {
  // The stored value is an int, so -1 for unknown equals no attribute and forces the sequence out.
  if (s.attribute == attribute) return;
  s.out += AttributeSequence(attribute);
  s.attribute = attribute;
}

void Draw(HostScreen& s, int row, int column) {
  size_t i = Index(s, row, column);
  MoveTo(s, row, column);
  Select(s, s.attrs[i]);
  AppendCp437(s.out, s.chars[i]);
  // After the last column terminals differ on where the cursor stands, so the next move is sent in
  // full.
  if (++s.term_column >= s.columns) s.position_known = false;  // wrap pending
}

// The column after the row's last character that is not a blank.
int TrimmedEnd(const HostScreen& s, int row) {
  int end = s.columns;
  while (end > 0) {
    uint8_t c = s.chars[Index(s, row, end - 1)];
    if (c != ' ' && c != 0) break;
    --end;
  }
  return end;
}

void EmitPendingRow(HostScreen& s) {
  if (s.pending_row < 0) return;
  int row = s.pending_row;
  // Cleared before the early return below, so a row with nothing new is no longer pending either.
  s.pending_row = -1;
  int& written = s.written_columns[static_cast<size_t>(row)];
  int end = TrimmedEnd(s, row);
  // A row still blank with nothing written goes on and gives an empty line, which keeps the
  // vertical spacing. If "Hello" went out and the row now reads "Hello world", only "world"
  // follows.
  if (written > 0 && end <= written) return;  // nothing new on it
  std::string line = ScreenLine(s, row, written);
  line += '\n';
  WriteAll(s.line_fd, line.data(), line.size());
  written = end;
}

}  // namespace

std::string AttributeSequence(uint8_t attribute) {
  if (attribute == 0x07) return "\x1b[0m";
  // PC colour numbers to ANSI ones: blue and red, cyan and brown swap.
  static constexpr int kAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  // Starting with a reset makes the result independent of the colours before it, so grey on black
  // needs no codes. 1Fh, bright white on blue, gives 0;1;44. Bit 7 is not used.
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
  s.pending_row = -1;
  s.written_columns.assign(static_cast<size_t>(rows), 0);
}

void ScreenPut(HostScreen& s, int row, int column, uint8_t character,
               uint8_t attribute) {
  if (!Inside(s, row, column)) return;
  size_t i = Index(s, row, column);
  s.chars[i] = character;
  s.attrs[i] = attribute;
  if (s.fd < 0) {
    if (s.pending_row != row) EmitPendingRow(s);
    s.pending_row = row;
    return;
  }
  Draw(s, row, column);
}

void ScreenScroll(HostScreen& s, int top, int left, int bottom, int right,
                  uint8_t attribute) {
  if (top < 0) top = 0;
  if (left < 0) left = 0;
  if (bottom >= s.rows) bottom = s.rows - 1;
  if (right >= s.columns) right = s.columns - 1;
  if (top > bottom || left > right) return;
  if (s.fd < 0) {
    EmitPendingRow(s);  // the row as it was, before it moves
    if (left == 0 && right == s.columns - 1) {
      // The counts move up with their rows, or text already written would go out again from its
      // new row. A narrower scroll leaves them, since the rows as wholes stay in place.
      auto& written = s.written_columns;
      std::copy(written.begin() + top + 1, written.begin() + bottom + 1,
                written.begin() + top);
      written[static_cast<size_t>(bottom)] = 0;
    }
  }
  // Going from the top down, each row is copied from the one below before that one is overwritten.
  for (int r = top; r <= bottom; ++r) {
    for (int c = left; c <= right; ++c) {
      size_t to = Index(s, r, c);
      bool last = r == bottom;
      s.chars[to] = last ? ' ' : s.chars[Index(s, r + 1, c)];
      s.attrs[to] = last ? attribute : s.attrs[Index(s, r + 1, c)];
    }
  }
  if (s.fd < 0) return;
  if (top == 0 && bottom == s.rows - 1 && left == 0 && right == s.columns - 1) {
    // Index at the bottom row scrolls the terminal itself.
    Select(s, attribute);
    MoveTo(s, bottom, 0);
    // Index leaves the column as it is and the cursor stays on the bottom row, so the position
    // noted by MoveTo still holds.
    s.out += "\x1b" "D";
    return;
  }
  // A scroll of part of the screen is done by drawing every cell of the rectangle again.
  for (int r = top; r <= bottom; ++r) {
    for (int c = left; c <= right; ++c) Draw(s, r, c);
  }
}

void ScreenSetCursor(HostScreen& s, int row, int column) {
  if (s.fd < 0) {
    if (s.pending_row >= 0 && row != s.pending_row) EmitPendingRow(s);
    s.cursor_visible = Inside(s, row, column);
    s.cursor_row = row;
    s.cursor_column = column;
    return;
  }
  if (!Inside(s, row, column)) {
    // The hide and show sequences go out only when the state changes, while the notes to the
    // terminal code are made on each call.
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
  // While the cursor's place is unknown it is not moved, so it stays where other output left it.
  if (s.cursor_visible && s.cursor_known) {
    MoveTo(s, s.cursor_row, s.cursor_column);
  }
  if (s.out.empty()) return;
  WriteAll(s.fd, s.out.data(), s.out.size());
  s.out.clear();
  // A cursor whose place is unknown here stands after text (a wrap due).
  NoteLineStart(s.position_known && s.term_column == 0);
}

void ScreenForget(HostScreen& s, bool cursor_moved) {
  // The cells are kept; only what was believed of the terminal is dropped, so the next drawing
  // sends its position and colours anew.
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

void ScreenFinish(HostScreen& s) {
  if (s.fd < 0) {
    EmitPendingRow(s);
  } else {
    ScreenFlush(s);
  }
}

std::string ScreenLine(const HostScreen& s, int row, int column) {
  std::string line;
  if (row < 0 || row >= s.rows) return line;
  int end = TrimmedEnd(s, row);
  // Only a line that continues a row loses its leading blanks; from column 0 the indentation is
  // kept.
  if (column > 0) {
    while (column < end && s.chars[Index(s, row, column)] == ' ') ++column;
  }
  for (int c = column; c < end; ++c) {
    uint8_t b = s.chars[Index(s, row, c)];
    if (b >= 0x20 && b < 0x7F) {
      line += static_cast<char>(b);
    } else {
      AppendCp437(line, b);
    }
  }
  return line;
}

}  // namespace pc
