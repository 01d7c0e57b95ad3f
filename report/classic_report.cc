// Laying out the classic report, one entry at a time: the name in a
// field of 12 columns through the Formatter, then the files.
#include "report/classic_report.h"

#include <cstring>
#include <string>
#include <string_view>

#include "report/report_model.h"
#include "runtime/copy_bytes.h"
#include "runtime/formatter.h"

namespace {

constexpr long long kStartColumn = 23;
constexpr long long kColumnLimit = 80;
constexpr std::string_view kContinuation = "\n                      ";
static_assert(kContinuation.size() == 1 + 22);


// Where the next file name goes: the column and whether it starts a new
// line. The column is kept wide: a 16-bit column would wrap for a file
// name of more than 32,767 bytes.
bool WrapsBefore(long long& column, size_t size) {
  long long length = static_cast<long long>(size);
  if (column + length + 1 < kColumnLimit) {
    column += length + 1;
    return false;
  }
  column = kStartColumn + length + 1;
  return true;
}

// Names that may be handed apart (on a terminal) go one by one through
// AppendName.
void AppendFileListApart(std::string& text,
                         std::span<const std::string_view* const> files,
                         ReportSink& sink) {
  long long column = kStartColumn;
  for (const std::string_view* name : files) {
    if (WrapsBefore(column, name->size())) text += kContinuation;
    AppendName(text, *name, sink);
    text += ' ';
  }
}

// Otherwise the files and the line end are laid out in `room`, which
// grows to the longest the list can be (every name on a line of its own)
// and is kept from entry to entry: the names are copied in without a check
// of the string's room, and nothing is cleared or filled for each entry.
std::string_view LaidOutFileList(
    std::string& room, std::span<const std::string_view* const> files) {
  size_t longest = 1;
  for (const std::string_view* name : files) {
    longest += kContinuation.size() + name->size() + 1;
  }
  if (room.size() < longest) room.resize(longest);
  char* out = room.data();
  long long column = kStartColumn;
  for (const std::string_view* name : files) {
    std::string_view file = *name;
    if (WrapsBefore(column, file.size())) {
      std::memcpy(out, kContinuation.data(), kContinuation.size());
      out += kContinuation.size();
    }
    CopyBytes(out, file.data(), file.size());
    out += file.size();
    *out++ = ' ';
  }
  *out++ = '\n';
  return {room.data(), static_cast<size_t>(out - room.data())};
}

// Writes one entry: the unit, then its files and the line end in one piece
// (a unit that thousands of files use is two writes, not two for each
// file); tells whether a key is waiting after it.
bool WriteUnitLines(const UnitFiles& entry, std::string& files,
                    ReportSink& sink) {
  WriteFormattedTo(sink.write, "%-12 used by: ", {FormatArg(entry.unit)});
  if (sink.write_name) {
    files.clear();
    AppendFileListApart(files, entry.files, sink);
    files += '\n';
    sink.write(files);
  } else {
    sink.write(LaidOutFileList(files, entry.files));
  }
  return sink.key_waiting();
}

}  // namespace

void WriteClassicReport(const ReportInput&, ReportSink& sink) {
  std::string files;
  for (const UnitFiles& entry : ReportEntries(Reading::classic)) {
    if (WriteUnitLines(entry, files, sink)) return;
  }
}
