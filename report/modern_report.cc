// Laying out the modern text report, one entry at a time.
#include "report/modern_report.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "report/report_model.h"
#include "report/shown_width.h"

namespace {

// The name column grows with the names up to this width; a longer name
// pushes its own entry's files along or onto the next line.
constexpr size_t kNameColumnCap = 30;
constexpr size_t kLineLimit = 79;
constexpr std::string_view kUsedBy = " used by:";

// Writes one entry: the name, " used by:", then the files, each after a
// blank, on continuation lines that start under the first file's column.
// Columns are counted as the sink's reader sees the names.
void WriteEntry(const UnitFiles& entry, size_t width, std::string& text,
                ReportSink& sink) {
  Shown shown = ShownOn(sink);
  text.clear();
  AppendName(text, entry.shown, sink);
  size_t name_width = ShownWidth(entry.shown, shown);
  if (name_width < width) text.append(width - name_width, ' ');
  text += kUsedBy;
  size_t indent = width + kUsedBy.size() + 1;
  size_t column = std::max(name_width, width) + kUsedBy.size();
  for (const std::string_view* name : entry.files) {
    std::string_view file = *name;
    size_t file_width = ShownWidth(file, shown);
    if (column + 1 + file_width > kLineLimit && column > indent) {
      text += '\n';
      text.append(indent, ' ');
      column = indent;
    } else {
      text += ' ';
      ++column;
    }
    AppendName(text, file, sink);
    column += file_width;
  }
  text += '\n';
  sink.write(text);
}

}  // namespace

void WriteModernReport(const ReportInput&, ReportSink& sink) {
  std::span<UnitFiles> entries = ReportEntries(Reading::modern);
  Shown shown = ShownOn(sink);
  size_t width = 0;
  for (const UnitFiles& entry : entries) {
    width = std::max(width, std::min(ShownWidth(entry.shown, shown),
                                     kNameColumnCap));
  }
  std::string text;
  for (const UnitFiles& entry : entries) {
    WriteEntry(entry, width, text, sink);
    if (sink.key_waiting()) return;
  }
}
