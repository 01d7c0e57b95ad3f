// The cross-reference report and the BIOS cursor query used after it.
#pragma once

void WriteReport();

struct VideoStateResult {
  int mode;
  int page;
  int columns;
};
VideoStateResult VideoState();

struct BiosCursorResult {
  int row;
  int column;
};
BiosCursorResult BiosCursor();
