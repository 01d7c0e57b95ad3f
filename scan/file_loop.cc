// The scan phase: every file of the search shown on the progress line, read
// whole and handed to the reading asked for: as text, upper-cased,
// tokenized and scanned, or the modern reading of its bytes.
#include "scan/file_loop.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "report/usage_store.h"
#include "runtime/console.h"
#include "runtime/dos_file.h"
#include "runtime/errors.h"
#include "runtime/formatter.h"
#include "runtime/memory.h"
#include "runtime/text.h"
#include "scan/file_search.h"
#include "scan/modern_scanner.h"
#include "scan/source_scanner.h"
#include "scan/whole_file.h"
#include "str_list/tokenizer.h"

namespace {

// The progress entry, made to fit the columns left on the progress row. A
// host file name can be far longer than the 12 columns of the field; then
// the name is shortened in its middle (marked with "~") so that the size
// stays visible and the row never wraps or scrolls.
std::string FitEntry(std::string_view name, double size, int room) {
  std::string entry(FormatString("%-12 %8 bytes", {name, size}));
  if (room <= 0) return "";
  size_t fit = static_cast<size_t>(room);
  if (entry.size() <= fit) return entry;
  size_t tail = entry.size() - name.size();  // " " + size + " bytes"
  if (tail + 3 > fit) return entry.substr(0, fit);
  size_t keep = fit - tail - 1;   // name bytes shown, besides the "~"
  size_t front = (keep + 1) / 2;  // more of the start than of the end
  size_t back = keep - front;
  std::string shown(name.substr(0, front));
  shown += '~';
  shown += name.substr(name.size() - back);
  return shown + entry.substr(name.size());
}

// Reads through the DOS handle calls into `buffer`, converting line ends
// as the bytes arrive; gives the converted length.
size_t ReadConverted(uint16_t handle, char* buffer, size_t capacity) {
  size_t length = 0;       // converted bytes at the start of the buffer
  bool pending_cr = false;  // a CR whose next byte has not arrived yet
  for (;;) {
    size_t occupied = length + (pending_cr ? 1 : 0);
    if (occupied >= capacity) break;
    size_t room = std::min<size_t>(capacity - occupied, 0xFFFF);
    uint16_t got = 0;
    int error = DosRead(handle, buffer + occupied, static_cast<uint16_t>(room),
                        got);
    // A failed read ends the text like the end of the file.
    if (error != 0 || got == 0) break;
    const char* in = buffer + occupied;
    const char* end = in + got;
    while (in < end) {
      if (pending_cr) {
        pending_cr = false;
        if (*in != '\n') buffer[length++] = ' ';
      }
      // Copy up to the next CR in one piece (in place, so only when bytes
      // were dropped before it).
      const char* cr = static_cast<const char*>(
          std::memchr(in, '\r', static_cast<size_t>(end - in)));
      const char* stop = cr != nullptr ? cr : end;
      size_t run = static_cast<size_t>(stop - in);
      if (buffer + length != in) std::memmove(buffer + length, in, run);
      length += run;
      in = stop;
      if (cr != nullptr) {
        pending_cr = true;
        ++in;
      }
    }
  }
  if (pending_cr) buffer[length++] = ' ';
  return length;
}

// Shows one file on the progress row: its entry written at the progress
// position, blanks over what a longer earlier entry left, and the cursor at
// the entry's end, where a later message continues.
struct ProgressLine {
  CursorPosition position;  // right after "Reading "
  size_t shown = 0;         // length of the entry on the row now

  void Begin() {
    WriteString("Reading ");
    position = GetCursor();
    shown = 0;
  }

  void Show(std::string_view name, double size) {
    // The window may have changed its size since the last entry: the
    // progress position stays inside it, and the entry gets the columns up
    // to, not into, its last one, where writing would start a new line.
    position.row = std::min(position.row, WindowRows() - 1);
    position.column = std::min(position.column, WindowColumns() - 1);
    int room = WindowColumns() - 1 - position.column;
    SetCursor(position.row, position.column);
    std::string text = FitEntry(name, size, room);
    WriteString(text);
    shown = std::min(shown, static_cast<size_t>(std::max(room, 0)));
    if (text.size() < shown) {
      CursorPosition end = GetCursor();
      WriteString(std::string(shown - text.size(), ' '));
      SetCursor(end.row, end.column);
    }
    shown = text.size();
  }
};

// The modern reading of one file: read whole, its names recorded. A file
// that cannot be read is named with the reason on a line of its own, and
// the progress row starts again below it. Gives whether it was read.
bool LoadModern(ProgressLine& progress, const ScanEntry& entry) {
  WholeFile file = ReadWholeFile(entry.path);
  if (file.error != 0) {
    WriteString("\nunitxref: cannot read ");
    WriteString(entry.name);
    WriteString(": ");
    WriteString(DosErrorText(file.error));
    WriteString("\n");
    progress.Begin();
    return false;
  }
  RecordModernSource(entry.name, file.text);
  return true;
}

}  // namespace

std::string_view ReadTextFile(std::string_view path) {
  size_t buffer_size = std::min(kReadBufferCap, WorkFree());
  if (buffer_size < 2) RaiseError(kErrorWorkMemory);
  size_t mark = WorkMark();
  char* buffer = static_cast<char*>(WorkAllocate(buffer_size, 1));

  bool was_handling = BreakHandlingEnabled();
  SetBreakHandling(false);
  uint16_t handle = 0;
  if (DosOpenForReading(path, handle) != 0) {
    SetBreakHandling(was_handling);
    RaiseError(kErrorCannotOpen);
  }
  size_t length = ReadConverted(handle, buffer, buffer_size - 1);
  DosClose(handle);
  SetBreakHandling(was_handling);

  if (const void* eof = std::memchr(buffer, 0x1A, length)) {
    length = static_cast<size_t>(static_cast<const char*>(eof) - buffer);
  }
  if (length == buffer_size - 1) RaiseError(kErrorTextTooLong);
  buffer[length] = '\0';
  // A NUL read from the file ends the text for every later step.
  length = std::strlen(buffer);
  WorkRelease(mark + length + 1);
  return {buffer, length};
}

void LoadSource(std::string_view path, std::string_view name) {
  if (path.size() > kLongestString) RaiseError(kErrorStringTooLong);
  std::string_view text = ReadTextFile(path);
  // The text is this pass's own, so it is upper-cased where it lies.
  UpperCaseInPlace(const_cast<char*>(text.data()), text.size());
  TokenList tokens = Tokenize(text);
  ScanSource(name, tokens);
}

size_t ScanFiles(const ScanRequest& request,
                 const std::function<bool()>& may_stop) {
  ProgressLine progress;
  progress.Begin();
  size_t unreadable = 0;
  size_t pass = WorkMark();
  FileSearch files(request.masks, request.recursive);
  while (std::optional<ScanEntry> entry = files.Next()) {
    bool modern = request.reading == Reading::modern;
    if (!modern && entry->size > kScanSizeLimit) continue;
    progress.Show(entry->name, entry->size);
    WorkRelease(pass);
    bool read = true;
    if (modern) {
      read = LoadModern(progress, *entry);
      if (!read) ++unreadable;
    } else {
      LoadSource(entry->path, entry->name);
    }
    if (read && request.note_files) NoteScannedFile(entry->name);
    WorkRelease(pass);
    if (KeyPressed() && may_stop()) return unreadable;
  }
  WriteNewline();
  return unreadable;
}
