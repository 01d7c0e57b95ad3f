// Rows written out as lines once left, and the cell steps shared by hosts.
#include "platform/line_screen.h"

#include <algorithm>

#include "platform/cp437.h"

namespace pc {
namespace {

// Cells lie row after row: row 2, column 5 of 80 columns is 2 * 80 + 5 = 165. Nothing is checked
// here, so callers pass only positions on the screen.
size_t Index(int columns, int row, int column) {
  return static_cast<size_t>(row) * static_cast<size_t>(columns) +
         static_cast<size_t>(column);
}

// The pending row's text that has not gone out yet, as a line.
std::string TakePendingRow(LineScreen& s) {
  if (s.pending_row < 0) return "";
  int row = s.pending_row;
  // Cleared before the early return below, so a row with nothing new isn't considered again until
  // LinePut writes to it.
  s.pending_row = -1;
  const uint8_t* cells = s.chars.data() + Index(s.columns, row, 0);
  int& written = s.written_columns[static_cast<size_t>(row)];
  int end = CellsEnd(cells, s.columns);
  // A row with no columns written out yet passes even when blank and gives an empty line.
  if (written > 0 && end <= written) return "";  // nothing new on it
  // With "Scan" out (4 columns) and the row now "Scan  done", this gives "done" and the count
  // becomes 10.
  std::string line = CellsText(cells, s.columns, written);
  line += '\n';
  written = end;
  return line;
}

}  // namespace

// Must come before the other calls: a default LineScreen claims 25 x 80 cells while its vectors
// are empty.
void LineScreenInit(LineScreen& s, int rows, int columns) {
  s.rows = rows;
  s.columns = columns;
  size_t cells = static_cast<size_t>(rows) * static_cast<size_t>(columns);
  s.chars.assign(cells, ' ');
  s.attrs.assign(cells, 0x07);
  s.pending_row = -1;
  s.written_columns.assign(static_cast<size_t>(rows), 0);
}

std::string LinePut(LineScreen& s, int row, int column, uint8_t character,
                    uint8_t attribute) {
  if (row < 0 || row >= s.rows || column < 0 || column >= s.columns) return "";
  size_t i = Index(s.columns, row, column);
  s.chars[i] = character;
  s.attrs[i] = attribute;
  std::string due;
  // The row being left is taken before pending_row is replaced, or its text would be lost. Further
  // puts to the same row return nothing, so overwritten text never goes out.
  if (s.pending_row != row) due = TakePendingRow(s);
  s.pending_row = row;
  return due;
}

std::string LineScroll(LineScreen& s, int top, int left, int bottom, int right,
                       uint8_t attribute) {
  if (!ClipRectangle(s.rows, s.columns, top, left, bottom, right)) return "";
  std::string due = TakePendingRow(s);  // the row as it was, before it moves
  ShiftCellsUp(s.chars, s.attrs, s.columns, top, left, bottom, right, attribute);
  // The counts follow their text only when whole rows move; a narrower scroll leaves them in
  // place.
  if (left == 0 && right == s.columns - 1) {
    auto& written = s.written_columns;
    std::copy(written.begin() + top + 1, written.begin() + bottom + 1,
              written.begin() + top);
    // The row scrolled in is blank, with nothing written out.
    written[static_cast<size_t>(bottom)] = 0;
  }
  return due;
}

// Moving within the row, as a carriage return does, keeps it pending.
std::string LineSetCursor(LineScreen& s, int row, int) {
  if (s.pending_row >= 0 && row != s.pending_row) return TakePendingRow(s);
  return "";
}

std::string LineFinish(LineScreen& s) { return TakePendingRow(s); }

int CellsEnd(const uint8_t* row, int columns) {
  int end = columns;
  while (end > 0 && (row[end - 1] == ' ' || row[end - 1] == 0)) --end;
  return end;
}

// Indentation is kept when starting at column 0. A `column` at or past the end gives an empty
// string.
std::string CellsText(const uint8_t* row, int columns, int column) {
  std::string line;
  int end = CellsEnd(row, columns);
  if (column > 0) {
    while (column < end && row[column] == ' ') ++column;
  }
  for (int c = column; c < end; ++c) {
    uint8_t b = row[c];
    if (b >= 0x20 && b < 0x7F) {
      line += static_cast<char>(b);
    } else {
      AppendCp437(line, b);
    }
  }
  return line;
}

// Clips in place, even when it returns false: on 25 rows, 25..30 becomes 25..24, which is empty.
bool ClipRectangle(int rows, int columns, int& top, int& left, int& bottom,
                   int& right) {
  if (top < 0) top = 0;
  if (left < 0) left = 0;
  if (bottom >= rows) bottom = rows - 1;
  if (right >= columns) right = columns - 1;
  return top <= bottom && left <= right;
}

void ShiftCellsUp(std::vector<uint8_t>& chars, std::vector<uint8_t>& attrs,
                  int columns, int top, int left, int bottom, int right,
                  uint8_t attribute) {
  // Goes from the top down, so that each row is read before it is overwritten. The bottom row is
  // filled without reading the one below, which may lie outside the vectors.
  for (int r = top; r <= bottom; ++r) {
    for (int c = left; c <= right; ++c) {
      size_t to = Index(columns, r, c);
      bool last = r == bottom;
      chars[to] = last ? ' ' : chars[Index(columns, r + 1, c)];
      attrs[to] = last ? attribute : attrs[Index(columns, r + 1, c)];
    }
  }
}

}  // namespace pc
