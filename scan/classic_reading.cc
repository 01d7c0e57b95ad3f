// Preparing and committing a file of the classic reading.
#include "scan/classic_reading.h"

#include <algorithm>
#include <cstring>

#include "runtime/errors.h"
#include "runtime/memory.h"
#include "runtime/text.h"
#include "scan/source_scanner.h"
#include "scan/token_index.h"
#include "str_list/token_starts.h"
#include "str_list/tokenizer.h"

static_assert(kKindByText == token_cutter::kMarkByText);

namespace {

// The read buffer: as much as is free, at most kReadBufferCap bytes.
size_t ReadBufferSize() {
  size_t size = std::min(kReadBufferCap, WorkFree());
  if (size < 2) RaiseError(kErrorWorkMemory);
  return size;
}

// Converts the line ends of in[0, size) into `out`, which is `in` itself or
// lies before it: CR LF becomes LF and any other CR a blank. A CR that ends
// the bytes waits in `pending_cr` for the byte after it. Gives the bytes
// written.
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

}  // namespace

void PrepareClassic(SourceFile& file) {
  PrepareClassicCut(file, token_cutter::WidestCut());
}

void PrepareClassicCut(SourceFile& file, token_cutter::CutWidth width) {
  pc::FileBytes& text = file.text;
  bool pending_cr = false;
  size_t length = ConvertLineEnds(text.data(), text.data(), text.size(),
                                  pending_cr);
  text.resize(length);
  if (pending_cr) text.push_back(' ');
  // The text ends at the first Ctrl-Z, and a NUL before it ends the text
  // for every later step.
  TextEnds ends = UpperCaseText(text.data(), text.size(), width);
  file.text_end = ends.end;
  file.text_length = ends.length;
  // Where each token starts, and its kind from its first byte, then the
  // kinds of the tokens of I, U and E from their text. A token's end is
  // found again only where a join wants it.
  std::string_view cut(text.data(), file.text_length);
  size_t count = 0;
  bool by_text = true;  // kinds of I, U and E still to settle
  switch (width) {
#if defined(TOKEN_CUTTER_WIDE)
    case token_cutter::CutWidth::k64:
      // This cut settles the kinds of I, U and E itself, from the lengths
      // its masks give.
      count = token_cutter::CutTokenStarts64(
          cut, kStartKinds, file.token_starts, file.kinds,
          [](std::string_view whole, size_t at, size_t bytes) {
            return static_cast<uint8_t>(KindOfWord(whole, at, bytes));
          });
      by_text = false;
      break;
    case token_cutter::CutWidth::k32:
      count = token_cutter::CutTokenStartsWide(cut, kStartKinds,
                                               file.token_starts, file.kinds);
      break;
#endif
    default:
      count = token_cutter::CutTokenStarts(cut, kStartKinds, file.token_starts,
                                           file.kinds);
  }
  const uint32_t* starts = file.token_starts.data();
  uint8_t* kinds = file.kinds.data();
  if (by_text) SettleKindsByText(cut, starts, kinds, count);
  file.token_count = count;
  FindClassicNames(cut, starts, count, kinds, file.classic);
}

void StartClassicRead(std::string_view path) {
  if (path.size() > kLongestString) RaiseError(kErrorStringTooLong);
  ReadBufferSize();
}

void CommitClassic(std::string_view name, const SourceFile& file) {
  // The read buffer, given back down to the text and its NUL: a text of
  // the same bytes that fills it does so the same way, as the conversion
  // is the same byte for byte up to where the buffer ends.
  size_t buffer_size = ReadBufferSize();
  size_t mark = WorkMark();
  WorkAllocate(buffer_size, 1);
  if (file.text_end >= buffer_size - 1) RaiseError(kErrorTextTooLong);
  WorkRelease(mark + file.text_length + 1);
  // The token list: room for as many tokens as the text has bytes and one
  // (or as the free memory holds), given back down to the tokens.
  size_t count = file.token_count;
  size_t room = TokenRoom(file.text_length);
  WorkAllocate(room * sizeof(std::string_view), alignof(std::string_view));
  if (count > room) RaiseError(kErrorWorkMemory);
  WorkRelease(WorkMark() - (room - count) * sizeof(std::string_view));
  RecordClassicTokens(name, count, file.classic);
}

void RecordClassicTokens(std::string_view name, size_t token_count,
                         const ClassicNames& names) {
  if (token_count == 0) return;
  WorkScope scope;
  WorkAllocate(token_count, 1);  // a kind for each token
  RecordClassicNames(name, names);
}
