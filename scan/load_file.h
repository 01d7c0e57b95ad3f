// One file of the scan in its reading. A reading comes in two steps: a
// pure preparation of the file's bytes, which a read-ahead worker runs
// ahead of the file's turn or the program's thread runs in it, and the
// commit, always in the file's turn and in search order: the working memory
// the file takes, its records, and the errors where they run out.
#pragma once

#include "scan/file_search.h"
#include "scan/modern_reading.h"
#include "scan/source_file.h"
#include "store/reading.h"

// The preparation of the file's bytes (in `text`) in `reading`.
void PrepareFile(SourceFile& file, Reading reading);

// The file of `entry` in its turn, in `reading`: what comes before its read
// (the errors of a path too long, of no room for its text), its bytes (read
// now through DOS and prepared, or, when `prepared`, as a worker read and
// prepared them), and the commit. Gives 0, or for the modern reading the
// DOS error of a file that could not be read, which ends nothing: then
// nothing of it is recorded. The modern commit records what `recording`
// asks for besides the store.
int LoadFile(const ScanEntry& entry, Reading reading, SourceFile& file,
             bool prepared, const ModernRecording* recording = nullptr);
