// Cell output to the terminal and the line-by-line screen without one.
#include "posix/host_screen.h"

#include <algorithm>
#include <cstdint>
#include <ctime>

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

constexpr uint32_t kUnknownCell = UINT32_MAX;

uint32_t ShownCell(uint8_t character, uint8_t attribute) {
  return character | (uint32_t{attribute} << 8);
}

// Draws the cell as the framebuffer holds it (a row above the terminal's
// top cannot be drawn: it counts as shown, there is nothing to draw).
void Draw(HostScreen& s, int row, int column) {
  size_t i = Index(s, row, column);
  s.shown[i] = ShownCell(s.chars[i], s.attrs[i]);
  if (!MoveTo(s, row, column)) return;
  Select(s, s.attrs[i]);
  AppendCp437(s.out, s.chars[i]);
  if (++s.term_column >= s.columns) s.position_known = false;  // wrap pending
}

void Changed(HostScreen& s, int first, int last) {
  if (s.changed_last < s.changed_first) {
    s.changed_first = first;
    s.changed_last = last;
    return;
  }
  s.changed_first = std::min(s.changed_first, first);
  s.changed_last = std::max(s.changed_last, last);
}

// Draws every cell put since the last frame that the terminal does not
// show as the framebuffer holds it.
void DrawChanged(HostScreen& s) {
  for (int r = s.changed_first; r <= s.changed_last; ++r) {
    for (int c = 0; c < s.columns; ++c) {
      size_t i = Index(s, r, c);
      if (!s.put[i]) continue;
      s.put[i] = 0;
      if (s.shown[i] != ShownCell(s.chars[i], s.attrs[i])) Draw(s, r, c);
    }
  }
  s.changed_first = 0;
  s.changed_last = -1;
}

// The terminal's rows moved up by one under the screen (its bottom row
// blank in `attribute`, or unknown when it could not be cleared).
void ShownScrolled(HostScreen& s, uint8_t attribute, bool cleared) {
  size_t columns = static_cast<size_t>(s.columns);
  std::move(s.shown.begin() + static_cast<long>(columns), s.shown.end(),
            s.shown.begin());
  std::fill(s.shown.end() - static_cast<long>(columns), s.shown.end(),
            cleared ? ShownCell(' ', attribute) : kUnknownCell);
}

// The column after the row's last character that is not a blank.
int TrimmedEnd(const HostScreen& s, int row) {
  return CellsEnd(s.chars.data() + Index(s, row, 0), s.columns);
}

void WriteLines(HostScreen& s, const std::string& lines) {
  if (!lines.empty()) WriteAll(s.line_fd, lines.data(), lines.size());
}

}  // namespace

long CoarseMilliseconds() {
  timespec now;
  clock_gettime(CLOCK_MONOTONIC_COARSE, &now);
  return static_cast<long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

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
  // What the terminal shows below its cursor is not known: every cell put
  // is drawn the first time.
  s.shown.assign(cells, kUnknownCell);
  s.put.assign(cells, 0);
  s.changed_first = 0;
  s.changed_last = -1;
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
  // A cell that the terminal shows as it is put needs no drawing.
  if (s.shown[i] == ShownCell(character, attribute)) return;
  s.put[i] = 1;
  Changed(s, row, row);
}

void ScreenScroll(HostScreen& s, int top, int left, int bottom, int right,
                  uint8_t attribute) {
  if (s.fd < 0) {
    WriteLines(s, LineScroll(s.lines, top, left, bottom, right, attribute));
    return;
  }
  if (!ClipRectangle(s.rows, s.columns, top, left, bottom, right)) return;
  if (top == 0 && bottom == s.rows - 1 && left == 0 && right == s.columns - 1) {
    // The terminal scrolls itself: what changed before goes out first.
    DrawChanged(s);
    ShiftCellsUp(s.chars, s.attrs, s.columns, top, left, bottom, right,
                 attribute);
    Select(s, attribute);
    bool cleared = true;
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
      cleared = MoveTo(s, bottom, 0);
      if (cleared) s.out += "\x1b[K";
    }
    ShownScrolled(s, attribute, cleared);
    if (s.last_row > 0) --s.last_row;
    return;
  }
  ShiftCellsUp(s.chars, s.attrs, s.columns, top, left, bottom, right, attribute);
  for (int r = top; r <= bottom; ++r) {
    std::fill_n(s.put.begin() + static_cast<long>(Index(s, r, left)),
                right - left + 1, uint8_t{1});
  }
  Changed(s, top, bottom);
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
    // Moved there when the frame goes out (a row above the terminal's top
    // is not on it).
    s.cursor_known = row + s.row_offset >= 0;
    if (!s.cursor_visible) s.out += "\x1b[?25h";
    s.cursor_visible = true;
    NoteCursorHidden(false);
  }
}

void ScreenFrame(HostScreen& s, long now_ms) {
  if (s.fd < 0 || now_ms - s.last_frame < kFrameMs) return;
  ScreenFlush(s);
}

void ScreenFlush(HostScreen& s) {
  if (s.fd < 0) return;
  DrawChanged(s);
  if (s.cursor_visible && s.cursor_known) {
    s.cursor_known = MoveTo(s, s.cursor_row, s.cursor_column);
  }
  if (s.out.empty()) return;
  bool drawn = DrawUnlessStopped(s.fd, s.out.data(), s.out.size(), s.stops_seen);
  s.out.clear();
  s.last_frame = CoarseMilliseconds();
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
  // Something else wrote on the terminal: the cells drawn since are drawn
  // again the first time they are put.
  std::fill(s.shown.begin(), s.shown.end(), kUnknownCell);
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
  s.shown.assign(s.chars.size(), kUnknownCell);
  s.put.assign(s.chars.size(), 0);
  s.changed_first = 0;
  s.changed_last = -1;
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
  // The rows above the anchor stay as the terminal shows them, and what
  // changed there since the last frame is dropped with it: they are not
  // drawn again.
  for (size_t i = 0; i < s.shown.size(); ++i) {
    s.shown[i] = ShownCell(s.chars[i], s.attrs[i]);
  }
  std::fill(s.put.begin(), s.put.end(), uint8_t{0});
  s.changed_first = 0;
  s.changed_last = -1;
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
