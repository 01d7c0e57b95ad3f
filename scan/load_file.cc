// One file in its turn: the checks before its read, the read through DOS
// when no worker read it, the preparation, the commit.
#include "scan/load_file.h"

#include "dos/dos_files.h"
#include "runtime/errors.h"
#include "runtime/keyboard.h"
#include "scan/classic_reading.h"

namespace {

// The file's bytes read now through the DOS handle calls, with break
// handling off: a break that comes meanwhile waits for the next poll.
DosWholeRead ReadThroughDos(const ScanEntry& entry, size_t limit,
                            pc::FileBytes& bytes) {
  struct BreaksLater {
    bool was_handling = BreakHandlingEnabled();
    BreaksLater() { SetBreakHandling(false); }
    ~BreaksLater() { SetBreakHandling(was_handling); }
  } breaks_later;
  return DosReadWhole(entry.path, EntryBytes(entry), limit, bytes);
}

}  // namespace

void PrepareFile(SourceFile& file, Reading reading) {
  if (reading == Reading::classic) {
    PrepareClassic(file);
  } else {
    PrepareModern(file);
  }
}

int LoadFile(const ScanEntry& entry, Reading reading, SourceFile& file,
             bool prepared, const ModernRecording* recording) {
  if (reading == Reading::classic) {
    StartClassicRead(entry.path);
    if (!prepared) {
      // A failed read ends the text like the end of the file.
      DosWholeRead read = ReadThroughDos(entry, kClassicReadLimit, file.text);
      if (read.open_error != 0) RaiseError(kErrorCannotOpen);
      PrepareClassic(file);
    }
    CommitClassic(entry.name, file);
    return 0;
  }
  size_t limit = StartModernRead();
  if (!prepared) {
    file.path = entry.path;
    DosWholeRead read = ReadThroughDos(entry, limit, file.text);
    int error = read.open_error != 0 ? read.open_error : read.read_error;
    if (error != 0) return error;
    PrepareModern(file);
  }
  PrepareModernInTurn(entry, file);
  CommitModern(entry, file, recording);
  return 0;
}
