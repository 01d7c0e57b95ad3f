// What the workers do with a file's bytes, and what the scan does with the
// result in the file's turn.
#include "scan/read_ahead.h"

#include <algorithm>
#include <cstring>

#include "dos/process.h"
#include "runtime/memory.h"
#include "scan/source_scanner.h"
#include "scan/text_file.h"
#include "scan/token_index.h"
#include "scan/whole_file.h"
#include "services/read_ahead_pool.h"
#include "str_list/token_cutter.h"

namespace {

// A worker reads what the classic read could convert into a full buffer
// (a CR LF pair gives one byte), and the modern read everything the
// working memory could hold.
size_t AheadLimit(Reading reading) {
  return reading == Reading::classic ? 2 * kReadBufferCap
                                     : MemoryBlockSize();
}

// On a worker: the bytes of the file (in its text) become what the scan
// needs of them.
void Prepare(AheadFile& file, Reading reading, bool failed) {
  file.failed = failed;
  if (failed) return;
  if (reading == Reading::modern) {
    FindModernNames(file.text, file.names);
    return;
  }
  std::string& text = file.text;
  bool pending_cr = false;
  size_t length = ConvertLineEnds(text.data(), text.data(), text.size(),
                                  pending_cr);
  text.resize(length);
  if (pending_cr) text += ' ';
  const void* eof = std::memchr(text.data(), 0x1A, text.size());
  file.text_end = eof != nullptr
                      ? static_cast<size_t>(static_cast<const char*>(eof) -
                                            text.data())
                      : text.size();
  const void* nul = std::memchr(text.data(), 0, file.text_end);
  file.text_length = nul != nullptr
                         ? static_cast<size_t>(static_cast<const char*>(nul) -
                                               text.data())
                         : file.text_end;
  UpperCaseInPlace(text.data(), file.text_length);
  // Each token's kind as it is cut, while its bytes are at hand.
  file.tokens.clear();
  file.kinds.clear();
  token_cutter::CutTokens(std::string_view(text.data(), file.text_length),
                          [&](std::string_view token) {
                            file.tokens.push_back(token);
                            file.kinds.push_back(QuickKindOf(token));
                          });
  FindClassicNames(file.tokens, file.kinds.data(), file.classic);
}

// The size the directory search told, in bytes.
uint64_t EntryBytes(const ScanEntry& entry) {
  return entry.size >= 4294967295.0 ? UINT64_MAX
                                    : static_cast<uint64_t>(entry.size);
}

// The most that preparing a file of `size` bytes can take: its text and,
// in the classic reading, a token and a kind for each byte.
uint64_t Need(uint64_t size, Reading reading) {
  uint64_t text = std::min(size, AheadLimit(reading));
  return reading == Reading::classic
             ? text * (1 + sizeof(std::string_view) + 1)
             : text;
}

}  // namespace

size_t ReadAheadDepth(size_t workers) {
  return std::min(8 * workers + 8, pc::kMostReadAheads);
}

void StartAhead(ReadAhead& ahead, const ScanEntry& entry) {
  std::unique_ptr<AheadFile> file;
  if (ahead.spare.empty()) {
    file = std::make_unique<AheadFile>();
  } else {
    file = std::move(ahead.spare.back());
    ahead.spare.pop_back();
  }
  file->entry = entry;
  AheadFile* target = file.get();
  Reading reading = ahead.reading;
  uint64_t size = EntryBytes(entry);
  target->charge = Need(size, reading);
  ahead.bytes += target->charge;
  ahead.files.push_back(std::move(file));
  pc::StartReadAhead(
      entry.path, size, AheadLimit(reading), target->text,
      [target, reading](bool failed) { Prepare(*target, reading, failed); });
}

std::unique_ptr<AheadFile> TakeAhead(ReadAhead& ahead) {
  pc::TakeReadAhead();
  std::unique_ptr<AheadFile> file = std::move(ahead.files.front());
  ahead.files.pop_front();
  ahead.bytes -= file->charge;
  return file;
}

void DoneWith(ReadAhead& ahead, std::unique_ptr<AheadFile> file) {
  // The text of a large file (the modern reading takes any size) is given
  // back rather than kept for a file that will rarely need that much.
  if (file->text.capacity() > kLargestKeptText) std::string().swap(file->text);
  ahead.spare.push_back(std::move(file));
}

void DropAhead(ReadAhead& ahead) {
  pc::DropReadAhead();
  ahead.files.clear();
  ahead.bytes = 0;
  ahead.spare.clear();
}

void LoadAhead(const AheadFile& file, Reading reading) {
  if (reading == Reading::modern) {
    AccountWholeFile(file.text.size());
    RecordModernNames(file.entry.name, file.names);
    return;
  }
  PreparedText prepared{file.text_end, file.text_length, file.tokens.size(),
                        file.classic};
  LoadPreparedSource(file.entry.path, file.entry.name, prepared);
}
