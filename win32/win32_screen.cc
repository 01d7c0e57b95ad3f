// Console cells, scrolling and the cursor.
#include "win32/win32_screen.h"

#include <windows.h>

#include <algorithm>
#include <array>

#include "platform/cp437.h"
#include "platform/utf16.h"

namespace pc {
namespace {

// Win32ScreenPut drops a cell that fails this test, while Win32ScreenSetCursor takes the failure
// as the order to hide the cursor.
bool Inside(const Win32Screen& s, int row, int column) {
  return row >= 0 && row < s.rows && column >= 0 && column < s.columns;
}

// Cells lie row after row: with 80 columns, row 2, column 5 is cell 165. Nothing is checked here,
// so callers clip or test the position first.
size_t Index(const Win32Screen& s, int row, int column) {
  return static_cast<size_t>(row) * static_cast<size_t>(s.columns) +
         static_cast<size_t>(column);
}

// A row keeps one half-open span, and from >= to means nothing is pending. Spans are joined, not
// listed: puts at columns 3 and 10 leave 3 to 11, so the cells between them are sent again from
// chars and attrs.
void MarkDirty(Win32Screen& s, int row, int from, int to) {
  size_t r = static_cast<size_t>(row);
  if (s.dirty_from[r] >= s.dirty_to[r]) {
    s.dirty_from[r] = from;
    s.dirty_to[r] = to;
  } else {
    s.dirty_from[r] = std::min(s.dirty_from[r], from);
    s.dirty_to[r] = std::max(s.dirty_to[r], to);
  }
  s.any_dirty = true;
}

// Needs s.rows set already, since the screen is the window's bottom rows: a window on buffer rows
// 0 to 199 with 126 screen rows gives top 74. If the window is now shorter than the screen, top
// falls back to the window's first row.
void ReadGeometry(Win32Screen& s, CONSOLE_SCREEN_BUFFER_INFO& info) {
  s.buffer_rows = info.dwSize.Y;
  s.buffer_columns = info.dwSize.X;
  int window_rows = info.srWindow.Bottom - info.srWindow.Top + 1;
  s.top = info.srWindow.Bottom + 1 - s.rows;
  if (s.top < 0 || s.rows > window_rows) s.top = info.srWindow.Top;
  s.left = info.srWindow.Left;
}

// Takes buffer coordinates, not screen ones, and writes to the console at once, leaving chars,
// attrs and the dirty spans alone.
void Fill(Win32Screen& s, int buffer_row, int from, int count, uint8_t attribute) {
  COORD at = {static_cast<SHORT>(from), static_cast<SHORT>(buffer_row)};
  DWORD done = 0;
  FillConsoleOutputCharacterW(s.output, L' ', static_cast<DWORD>(count), at, &done);
  FillConsoleOutputAttribute(s.output, attribute, static_cast<DWORD>(count), at,
                             &done);
}

}  // namespace

wchar_t Cp437Unit(uint8_t byte) {
  // Built once, on the first call. Only the first UTF-16 unit of a glyph is kept, because a
  // console cell is filled from a single wchar_t.
  static const std::array<wchar_t, 256> units = [] {
    std::array<wchar_t, 256> table{};
    for (int b = 0; b < 256; ++b) {
      std::wstring unit = Utf8ToUtf16(Cp437Glyph(static_cast<uint8_t>(b)));
      table[static_cast<size_t>(b)] = unit.empty() ? L' ' : unit[0];
    }
    return table;
  }();
  return units[byte];
}

void Win32ScreenInit(Win32Screen& s, void* output, int most_rows,
                     int most_columns, unsigned long cursor_size, int& row,
                     int& column) {
  s.output = output;
  s.cursor_size = cursor_size;
  CONSOLE_SCREEN_BUFFER_INFO info;
  GetConsoleScreenBufferInfo(output, &info);
  // A cursor outside the window: the window goes to it, as the console
  // does when text is written there.
  int height = info.srWindow.Bottom - info.srWindow.Top + 1;
  if (info.dwCursorPosition.Y < info.srWindow.Top ||
      info.dwCursorPosition.Y > info.srWindow.Bottom) {
    // Puts the cursor on the window's last row where the buffer allows: height 25 and cursor row
    // 100 give top 76, so the window shows rows 76 to 100.
    int top = std::clamp(info.dwCursorPosition.Y - (height - 1), 0,
                         std::max(0, info.dwSize.Y - height));
    SMALL_RECT window = {info.srWindow.Left, static_cast<SHORT>(top),
                         info.srWindow.Right,
                         static_cast<SHORT>(top + height - 1)};
    // TRUE means absolute buffer coordinates. The geometry is read again because everything below
    // is worked out from info.
    if (SetConsoleWindowInfo(output, TRUE, &window)) {
      GetConsoleScreenBufferInfo(output, &info);
    }
  }
  height = info.srWindow.Bottom - info.srWindow.Top + 1;
  int width = info.srWindow.Right - info.srWindow.Left + 1;
  s.rows = std::clamp(height, 1, most_rows);
  s.columns = std::clamp(width, 1, most_columns);
  ReadGeometry(s, info);
  size_t cells = static_cast<size_t>(s.rows) * static_cast<size_t>(s.columns);
  // The cells start as blanks but none is marked dirty, so text already in the window stays until
  // something is put over it.
  s.chars.assign(cells, ' ');
  s.attrs.assign(cells, 0x07);
  s.dirty_from.assign(static_cast<size_t>(s.rows), 0);
  s.dirty_to.assign(static_cast<size_t>(s.rows), 0);
  s.any_dirty = false;
  // The window can be larger than the screen taken from it, so the cursor may stand outside the
  // screen and is brought to the nearest edge.
  row = std::clamp(info.dwCursorPosition.Y - s.top, 0, s.rows - 1);
  column = std::clamp(info.dwCursorPosition.X - s.left, 0, s.columns - 1);
  s.cursor_visible = true;
  s.cursor_row = row;
  s.cursor_column = column;
  s.cursor_dirty = false;
}

void Win32ScreenPut(Win32Screen& s, int row, int column, uint8_t character,
                    uint8_t attribute) {
  if (!Inside(s, row, column)) return;
  size_t i = Index(s, row, column);
  s.chars[i] = character;
  s.attrs[i] = attribute;
  MarkDirty(s, row, column, column + 1);
}

void Win32ScreenScroll(Win32Screen& s, int top, int left, int bottom, int right,
                       uint8_t attribute) {
  top = std::max(top, 0);
  left = std::max(left, 0);
  bottom = std::min(bottom, s.rows - 1);
  right = std::min(right, s.columns - 1);
  if (top > bottom || left > right) return;
  // Pending cells must reach the console before it scrolls: the dirty spans name rows as they were
  // before the move, and the loop below shifts the contents without shifting the spans.
  Win32ScreenFlush(s);
  // Going from the top down, each row is read before it is overwritten. Nothing is marked dirty,
  // as the console calls below make the same move on the display.
  for (int r = top; r <= bottom; ++r) {
    for (int c = left; c <= right; ++c) {
      size_t to = Index(s, r, c);
      bool last = r == bottom;
      s.chars[to] = last ? ' ' : s.chars[Index(s, r + 1, c)];
      s.attrs[to] = last ? attribute : s.attrs[Index(s, r + 1, c)];
    }
  }
  bool whole = top == 0 && bottom == s.rows - 1 && left == 0 &&
               right == s.columns - 1;
  int window_bottom = s.top + s.rows - 1;
  if (whole && window_bottom + 1 < s.buffer_rows) {
    // Room below the window: the window moves down a row and the row that
    // leaves it stays in the buffer, above.
    SMALL_RECT down = {0, 1, 0, 1};
    // FALSE makes the rectangle an offset, here one row down for both top and bottom. s.top must
    // follow, or later cells would land a row too high. If the call fails, the buffer is scrolled
    // instead.
    if (SetConsoleWindowInfo(s.output, FALSE, &down)) {
      ++s.top;
      Fill(s, window_bottom + 1, 0, s.buffer_columns, attribute);
      return;
    }
  }
  CHAR_INFO blank;
  blank.Char.UnicodeChar = L' ';
  blank.Attributes = attribute;
  if (whole) {
    // The window is at the bottom of the buffer: the buffer scrolls, its
    // top row leaving it.
    if (s.buffer_rows < 2) return;
    SMALL_RECT moved = {0, 1, static_cast<SHORT>(s.buffer_columns - 1),
                        static_cast<SHORT>(s.buffer_rows - 1)};
    ScrollConsoleScreenBufferW(s.output, &moved, nullptr, COORD{0, 0}, &blank);
    return;
  }
  SMALL_RECT area = {static_cast<SHORT>(s.left + left),
                     static_cast<SHORT>(s.top + top),
                     static_cast<SHORT>(s.left + right),
                     static_cast<SHORT>(s.top + bottom)};
  // With a single row there is nothing to move up, and the source rectangle below would have its
  // top under its bottom.
  if (top == bottom) {
    Fill(s, s.top + top, s.left + left, right - left + 1, attribute);
    return;
  }
  SMALL_RECT moved = area;
  moved.Top = static_cast<SHORT>(moved.Top + 1);
  // For buffer rows 5 to 9, rows 6 to 9 move to 5 and the uncovered row 9 is filled with blank.
  // The clip rectangle keeps the change inside the area.
  ScrollConsoleScreenBufferW(s.output, &moved, &area,
                             COORD{area.Left, area.Top}, &blank);
}

void Win32ScreenSetCursor(Win32Screen& s, int row, int column) {
  bool visible = Inside(s, row, column);
  // Hiding keeps the last visible position, which Win32ScreenResync gives back when the console
  // can't be asked.
  if (visible) {
    s.cursor_row = row;
    s.cursor_column = column;
  }
  s.cursor_visible = visible;
  s.cursor_dirty = true;
}

void Win32ScreenFlush(Win32Screen& s) {
  if (s.output == nullptr) return;
  if (s.any_dirty) {
    std::vector<CHAR_INFO> cells;
    for (int r = 0; r < s.rows; ++r) {
      size_t ri = static_cast<size_t>(r);
      int from = s.dirty_from[ri], to = s.dirty_to[ri];
      if (from >= to) continue;
      cells.resize(static_cast<size_t>(to - from));
      for (int c = from; c < to; ++c) {
        size_t i = Index(s, r, c);
        CHAR_INFO& cell = cells[static_cast<size_t>(c - from)];
        cell.Char.UnicodeChar = Cp437Unit(s.chars[i]);
        cell.Attributes = s.attrs[i];
      }
      // The console's rectangle includes its right edge while the span excludes it: 3 to 11 is
      // eight cells, in columns 3 to 10.
      SMALL_RECT area = {static_cast<SHORT>(s.left + from),
                         static_cast<SHORT>(s.top + r),
                         static_cast<SHORT>(s.left + to - 1),
                         static_cast<SHORT>(s.top + r)};
      WriteConsoleOutputW(s.output, cells.data(),
                          COORD{static_cast<SHORT>(to - from), 1}, COORD{0, 0},
                          &area);
      s.dirty_from[ri] = s.dirty_to[ri] = 0;
    }
    s.any_dirty = false;
  }
  if (s.cursor_dirty) {
    // A hidden cursor isn't moved, as it has no place on the screen; only its visibility is sent.
    if (s.cursor_visible) {
      SetConsoleCursorPosition(
          s.output, COORD{static_cast<SHORT>(s.left + s.cursor_column),
                          static_cast<SHORT>(s.top + s.cursor_row)});
    }
    CONSOLE_CURSOR_INFO cursor = {s.cursor_size, s.cursor_visible ? TRUE : FALSE};
    SetConsoleCursorInfo(s.output, &cursor);
    s.cursor_dirty = false;
  }
}

void Win32ScreenResync(Win32Screen& s, int& row, int& column) {
  CONSOLE_SCREEN_BUFFER_INFO info;
  if (s.output == nullptr || !GetConsoleScreenBufferInfo(s.output, &info)) {
    row = s.cursor_row;
    column = s.cursor_column;
    return;
  }
  // Other output may have scrolled the window, so top and left are read anew, while rows and
  // columns keep their first values. Cells still pending would be sent by the new origin, so the
  // caller flushes first.
  ReadGeometry(s, info);
  row = std::clamp(info.dwCursorPosition.Y - s.top, 0, s.rows - 1);
  column = std::clamp(info.dwCursorPosition.X - s.left, 0, s.columns - 1);
  s.cursor_row = row;
  s.cursor_column = column;
}

}  // namespace pc
