// The scan phase: every matching file shown on the progress line, read whole
// as text, upper-cased, tokenized and handed to the source scanner.
#include "scan/file_loop.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/far_memory.h"
#include "platform/wildcard.h"
#include "runtime/console.h"
#include "runtime/errors.h"
#include "runtime/formatter.h"
#include "runtime/memory.h"
#include "runtime/text.h"
#include "scan/source_scanner.h"
#include "str_list/tokenizer.h"
#include "toolbox/bios.h"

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
  uint16_t segment = pc::RegisterFar(buffer, capacity);
  size_t length = 0;       // converted bytes at the start of the buffer
  bool pending_cr = false;  // a CR whose next byte has not arrived yet
  for (;;) {
    size_t occupied = length + (pending_cr ? 1 : 0);
    if (occupied >= capacity) break;
    size_t room = std::min<size_t>(capacity - occupied, 0xFFFF);
    reg r;
    r.ax = 0x3F00;
    r.bx = handle;
    r.cx = static_cast<uint16_t>(room);
    r.ds = segment;
    r.dx = static_cast<uint16_t>(occupied);
    pc::Flags flags = CallInterruptWithFlags(0x21, r, r);
    // A failed read ends the text like the end of the file.
    if (flags.carry || r.ax == 0) break;
    const char* in = buffer + occupied;
    const char* end = in + r.ax;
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
  pc::ReleaseFar(segment);
  return length;
}

}  // namespace

std::string_view MaskDirectory(std::string_view mask) {
  // Up to the last separator, as the directory search reads the mask.
  size_t start = pc::MaskNameStart(mask);
  if (start == 0) return {};
  return WorkCopy(mask.substr(0, start));
}

std::string_view ReadTextFile(std::string_view path) {
  size_t buffer_size = std::min(kReadBufferCap, WorkFree());
  if (buffer_size < 2) RaiseError(kErrorWorkMemory);
  size_t mark = WorkMark();
  char* buffer = static_cast<char*>(WorkAllocate(buffer_size, 1));

  std::string name(path);
  uint16_t name_segment = pc::RegisterFar(name.data(), name.size() + 1);
  bool was_handling = BreakHandlingEnabled();
  SetBreakHandling(false);
  reg r;
  r.ax = 0x3D00;
  r.ds = name_segment;
  pc::Flags flags = CallInterruptWithFlags(0x21, r, r);
  pc::ReleaseFar(name_segment);
  if (flags.carry || name_segment == 0) {
    SetBreakHandling(was_handling);
    RaiseError(kErrorCannotOpen);
  }
  uint16_t handle = r.ax;
  size_t length = ReadConverted(handle, buffer, buffer_size - 1);
  reg close;
  close.ax = 0x3E00;
  close.bx = handle;
  CallInterrupt(0x21, close, close);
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

void LoadSource(std::string_view directory, std::string_view name) {
  if (directory.size() + name.size() > kLongestString) {
    RaiseError(kErrorStringTooLong);
  }
  std::string path;
  path.reserve(directory.size() + name.size());
  path.append(directory).append(name);
  std::string_view text = ReadTextFile(path);
  // The text is this pass's own, so it is upper-cased where it lies.
  UpperCaseInPlace(const_cast<char*>(text.data()), text.size());
  TokenList tokens = Tokenize(text);
  ScanSource(name, tokens);
}

void ScanFiles(std::string_view mask, const std::function<bool()>& may_stop) {
  WriteString("Reading ");
  CursorPosition progress = GetCursor();
  size_t shown = 0;  // length of the entry on the row now
  std::string_view directory = MaskDirectory(mask);
  size_t pass = WorkMark();
  FindFiles files{std::string(mask), 0};
  while (std::optional<DirEntry> entry = files.Next()) {
    if (entry->size > kScanSizeLimit) continue;
    // The window may have changed its size since the last entry: the
    // progress position stays inside it, and the entry gets the columns up
    // to, not into, its last one, where writing would start a new line.
    progress.row = std::min(progress.row, WindowRows() - 1);
    progress.column = std::min(progress.column, WindowColumns() - 1);
    int room = WindowColumns() - 1 - progress.column;
    SetCursor(progress.row, progress.column);
    std::string text = FitEntry(entry->name, entry->size, room);
    WriteString(text);
    shown = std::min(shown, static_cast<size_t>(std::max(room, 0)));
    if (text.size() < shown) {
      // Blank what a longer earlier entry left, then come back to the end of
      // this one, where a later message continues.
      CursorPosition end = GetCursor();
      WriteString(std::string(shown - text.size(), ' '));
      SetCursor(end.row, end.column);
    }
    shown = text.size();
    WorkRelease(pass);
    LoadSource(directory, entry->name);
    WorkRelease(pass);
    if (KeyPressed() && may_stop()) return;
  }
  WriteNewline();
}
