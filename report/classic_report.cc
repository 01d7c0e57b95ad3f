// Laying out the classic report, one entry at a time: the name in a
// field of 12 columns through the Formatter, then the files.
#include "report/classic_report.h"

#include <string>
#include <string_view>

#include "report/report_model.h"
#include "runtime/formatter.h"

namespace {

constexpr long long kStartColumn = 23;
constexpr long long kColumnLimit = 80;
constexpr std::string_view kContinuation = "\n                      ";
static_assert(kContinuation.size() == 1 + 22);


// The column is kept wide: a 16-bit column would wrap for a file name of
// more than 32,767 bytes.
void AppendFileList(std::string& text,
                    std::span<const std::string_view* const> files,
                    ReportSink& sink) {
  long long column = kStartColumn;
  for (const std::string_view* name : files) {
    std::string_view file = *name;
    long long length = static_cast<long long>(file.size());
    if (column + length + 1 < kColumnLimit) {
      column += length + 1;
    } else {
      text += kContinuation;
      column = kStartColumn + length + 1;
    }
    AppendName(text, file, sink);
    text += ' ';
  }
}

// Writes one entry: the unit, then its files and the line end in one piece
// (a unit that thousands of files use is two writes, not two for each
// file); tells whether a key is waiting after it.
bool WriteUnitLines(const UnitFiles& entry, std::string& files,
                    ReportSink& sink) {
  WriteFormattedTo(sink.write, "%-12 used by: ", {FormatArg(entry.unit)});
  files.clear();
  AppendFileList(files, entry.files, sink);
  files += '\n';
  sink.write(files);
  return sink.key_waiting();
}

}  // namespace

void WriteClassicReport(const ReportInput&, ReportSink& sink) {
  std::string files;
  for (const UnitFiles& entry : ReportEntries(Reading::classic)) {
    if (WriteUnitLines(entry, files, sink)) return;
  }
}
