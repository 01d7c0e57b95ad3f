// The whole-file read of the modern reading: straight into the top of the
// working area, as much as the file holds, then the rest given back.
#include "scan/whole_file.h"

#include <algorithm>

#include "dos/dos_files.h"
#include "platform/machine.h"
#include "runtime/errors.h"
#include "runtime/keyboard.h"
#include "runtime/memory.h"

namespace {

// The buffer: all of the free working memory.
size_t WholeFileRoom() {
  size_t room = WorkFree();
  if (room < 2) RaiseError(kErrorWorkMemory);
  return room;
}

}  // namespace

WholeFile ReadWholeFile(std::string_view path) {
  WholeFile file;
  size_t mark = WorkMark();
  size_t room = WholeFileRoom();
  // Only the pages that the text fills are ever touched.
  char* buffer = static_cast<char*>(WorkAllocate(room, 1));
  bool was_handling = BreakHandlingEnabled();
  SetBreakHandling(false);
  uint16_t handle = 0;
  file.error = DosOpenForReading(path, handle);
  size_t length = 0;
  if (file.error == pc::kDosOk) {
    // One byte of room is kept back: a file that fills the rest does not
    // fit.
    while (length < room - 1) {
      uint16_t got = 0;
      size_t ask = std::min<size_t>(room - 1 - length, 0xFFFF);
      file.error = DosRead(handle, buffer + length, static_cast<uint16_t>(ask),
                           got);
      if (file.error != pc::kDosOk || got == 0) break;
      length += got;
    }
    DosClose(handle);
  }
  SetBreakHandling(was_handling);
  if (file.error != pc::kDosOk) {
    WorkRelease(mark);
    return file;
  }
  if (length == room - 1) RaiseError(kErrorWorkMemory);
  buffer[length] = '\0';
  WorkRelease(mark + length + 1);
  file.text = std::string_view(buffer, length);
  return file;
}

void AccountWholeFile(size_t length) {
  size_t mark = WorkMark();
  size_t room = WholeFileRoom();
  WorkAllocate(room, 1);
  if (length >= room - 1) RaiseError(kErrorWorkMemory);
  WorkRelease(mark + length + 1);
}
