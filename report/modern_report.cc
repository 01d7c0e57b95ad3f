// Laying out the modern text report, one entry at a time.
#include "report/modern_report.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "report/report_model.h"

namespace {

// The name column grows with the names up to this width; a longer name
// pushes its own entry's files along or onto the next line.
constexpr size_t kNameColumnCap = 30;
constexpr size_t kLineLimit = 79;
constexpr std::string_view kUsedBy = " used by:";

// One entry: the name, " used by:", then the files, each after a blank,
// on continuation lines that start under the first file's column.
std::string EntryText(const UnitFiles& entry, size_t width) {
  std::string text(entry.shown);
  if (text.size() < width) text.append(width - text.size(), ' ');
  text += kUsedBy;
  size_t indent = width + kUsedBy.size() + 1;
  size_t column = text.size();
  for (std::string_view file : entry.files) {
    if (column + 1 + file.size() > kLineLimit && column > indent) {
      text += '\n';
      text.append(indent, ' ');
      column = indent;
    } else {
      text += ' ';
      ++column;
    }
    text += file;
    column += file.size();
  }
  text += '\n';
  return text;
}

}  // namespace

void WriteModernReport(const ReportInput&, ReportSink& sink) {
  std::span<UnitFiles> entries = ReportEntries(Reading::modern);
  size_t width = 0;
  for (const UnitFiles& entry : entries) {
    width = std::max(width, std::min(entry.shown.size(), kNameColumnCap));
  }
  for (const UnitFiles& entry : entries) {
    sink.write(EntryText(entry, width));
    if (sink.key_waiting()) return;
  }
}
