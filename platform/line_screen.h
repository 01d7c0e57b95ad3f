// The screen as plain lines of text, for a host with no terminal or console
// to draw on: a row is written out when the cursor leaves it (newline,
// scroll, or a move to another row) and at the end, so that the progress
// line appears once, showing the last file. A row already written out is
// never written again: what is added to it later goes out alone, with the
// next line.
//
// Pure: each call gives the text that is due (whole lines, each ending in
// '\n'), and the host writes it where its lines go. Also the row-to-text
// and scroll steps that a host's cell screen shares.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace pc {

struct LineScreen {
  int rows = 25, columns = 80;
  std::vector<uint8_t> chars, attrs;
  int pending_row = -1;  // the row written to since it was last written out
  // For each row, the columns already written out as a line.
  std::vector<int> written_columns;
};

void LineScreenInit(LineScreen& screen, int rows, int columns);
std::string LinePut(LineScreen& screen, int row, int column, uint8_t character,
                    uint8_t attribute);
std::string LineScroll(LineScreen& screen, int top, int left, int bottom,
                       int right, uint8_t attribute);
std::string LineSetCursor(LineScreen& screen, int row, int column);
std::string LineFinish(LineScreen& screen);

// A row of `columns` cells as a line from `column` on: trailing blanks (and
// NULs) trimmed, and leading ones after column 0, printable ASCII as is,
// every other byte as its glyph in UTF-8.
std::string CellsText(const uint8_t* row, int columns, int column = 0);
// The column after the row's last cell that is not a blank or a NUL.
int CellsEnd(const uint8_t* row, int columns);

// Clips a scroll rectangle to a screen of rows x columns; false when
// nothing of it is left.
bool ClipRectangle(int rows, int columns, int& top, int& left, int& bottom,
                   int& right);
// Moves the cells of the clipped rectangle up by one row, blanks with
// `attribute` in its bottom row. `chars` and `attrs` hold rows of `columns`.
void ShiftCellsUp(std::vector<uint8_t>& chars, std::vector<uint8_t>& attrs,
                  int columns, int top, int left, int bottom, int right,
                  uint8_t attribute);

}  // namespace pc
