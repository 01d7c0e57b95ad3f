// The cross-reference report and the BIOS cursor query used after it.
#pragma once

#include "runtime/console.h"

void WriteReport();

struct VideoStateResult {
  int mode;
  int page;
  int columns;
};
VideoStateResult VideoState();

// The row and column of the cursor on the active display page, counted
// from 0 as the BIOS counts them.
CursorPosition BiosCursor();
