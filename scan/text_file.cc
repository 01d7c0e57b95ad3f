// The classic whole-file read: one buffer from the free working memory,
// each DOS read asking for all the room left, the line ends converted in
// place as the bytes arrive.
#include "scan/text_file.h"

#include <algorithm>
#include <cstring>

#include "dos/dos_files.h"
#include "runtime/errors.h"
#include "runtime/keyboard.h"
#include "runtime/memory.h"
#include "runtime/text.h"
#include "scan/source_scanner.h"

namespace {

// The read buffer: as much as is free, at most kReadBufferCap bytes.
size_t TextBufferSize() {
  size_t size = std::min(kReadBufferCap, WorkFree());
  if (size < 2) RaiseError(kErrorWorkMemory);
  return size;
}

// Reads through the DOS handle calls into `buffer`, converting line ends
// as the bytes arrive; gives the converted length.
size_t ReadConverted(uint16_t handle, char* buffer, size_t capacity) {
  size_t length = 0;        // converted bytes at the start of the buffer
  bool pending_cr = false;  // a CR whose next byte has not arrived yet
  for (;;) {
    // A pending CR keeps its place, for the blank it may become.
    size_t occupied = length + (pending_cr ? 1 : 0);
    if (occupied >= capacity) break;
    size_t room = std::min<size_t>(capacity - occupied, 0xFFFF);
    uint16_t got = 0;
    int error = DosRead(handle, buffer + occupied, static_cast<uint16_t>(room),
                        got);
    // A failed read ends the text like the end of the file.
    if (error != 0 || got == 0) break;
    length += ConvertLineEnds(buffer + length, buffer + occupied, got,
                              pending_cr);
  }
  if (pending_cr) buffer[length++] = ' ';
  return length;
}

// The checks and the memory of a text of `text_end` converted bytes up to
// its first Ctrl-Z, `text_length` up to its first NUL, in a read buffer of
// `buffer_size` taken at `mark`: 1026 when it filled the buffer, and the
// buffer given back down to the text.
void KeepText(size_t mark, size_t buffer_size, size_t text_end,
              size_t text_length) {
  if (text_end >= buffer_size - 1) RaiseError(kErrorTextTooLong);
  WorkRelease(mark + text_length + 1);
}

}  // namespace

size_t ConvertLineEnds(char* out, const char* in, size_t size,
                       bool& pending_cr) {
  char* start = out;
  const char* end = in + size;
  while (in < end) {
    if (pending_cr) {
      pending_cr = false;
      if (*in != '\n') *out++ = ' ';
    }
    // Copy up to the next CR in one piece (in place, so only when bytes
    // were dropped before it).
    const char* cr = static_cast<const char*>(
        std::memchr(in, '\r', static_cast<size_t>(end - in)));
    const char* stop = cr != nullptr ? cr : end;
    size_t run = static_cast<size_t>(stop - in);
    if (out != in) std::memmove(out, in, run);
    out += run;
    in = stop;
    if (cr != nullptr) {
      pending_cr = true;
      ++in;
    }
  }
  return static_cast<size_t>(out - start);
}

std::string_view ReadTextFile(std::string_view path) {
  size_t buffer_size = TextBufferSize();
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
  // A NUL read from the file ends the text for every later step.
  buffer[length] = '\0';
  size_t text_length = std::strlen(buffer);
  KeepText(mark, buffer_size, length, text_length);
  return {buffer, text_length};
}

void LoadSource(std::string_view path, std::string_view name) {
  if (path.size() > kLongestString) RaiseError(kErrorStringTooLong);
  std::string_view text = ReadTextFile(path);
  // The text is this pass's own, so it is upper-cased where it lies.
  UpperCaseInPlace(const_cast<char*>(text.data()), text.size());
  TokenList tokens = Tokenize(text);
  ScanSource(name, tokens);
}

void LoadPreparedSource(std::string_view path, std::string_view name,
                        const PreparedText& text) {
  if (path.size() > kLongestString) RaiseError(kErrorStringTooLong);
  // The read buffer, as ReadTextFile takes it: a text of the same bytes
  // that fills it does so the same way, as the conversion is the same
  // byte for byte up to where the buffer ends. It is never touched, so it
  // costs no memory.
  size_t buffer_size = TextBufferSize();
  size_t mark = WorkMark();
  WorkAllocate(buffer_size, 1);
  KeepText(mark, buffer_size, text.text_end, text.text_length);
  // The token list, as Tokenize takes it.
  size_t room = TokenRoom(text.text_length);
  WorkAllocate(room * sizeof(std::string_view), alignof(std::string_view));
  if (text.token_count > room) RaiseError(kErrorWorkMemory);
  WorkRelease(WorkMark() - (room - text.token_count) * sizeof(std::string_view));
  RecordFoundNames(name, text.token_count, text.names);
}
