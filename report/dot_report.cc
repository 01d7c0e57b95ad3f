// Writing the graph: files as boxes, units as ellipses, includes as notes.
#include "report/dot_report.h"

#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/cp437.h"
#include "platform/utf8.h"
#include "report/usage_store.h"
#include "report/utf8_text.h"
#include "runtime/console.h"

namespace {

// `text` as a quoted label: quotes and backslashes escaped, control
// characters shown as their code page 437 glyphs.
void AppendLabel(std::string& out, std::string_view text) {
  out += '"';
  while (!text.empty()) {
    size_t length = 0;
    TextCharacter c = FirstCharacter(text, length);
    uint8_t byte = static_cast<uint8_t>(text[0]);
    text.remove_prefix(length);
    if (c.code_point == '"' || c.code_point == '\\') {
      out += '\\';
      out += static_cast<char>(c.code_point);
    } else if (c.code_point < 0x20) {
      out += pc::Cp437Glyph(byte);
    } else if (!c.utf8.empty()) {
      out += c.utf8;
    } else {
      pc::AppendUtf8(out, c.code_point);
    }
  }
  out += '"';
}

void Flush(std::string& out) {
  if (out.size() > 16384) {
    WriteString(out);
    out.clear();
  }
}

}  // namespace

void WriteDotReport(Reading reading) {
  std::span<UnitFiles> entries = ReportEntries(reading);
  std::string out = "digraph uses {\n  rankdir=LR;\n";
  // Files get their numbers in the order they are first met: the list of
  // files read when the scan kept one, else the names' own lists.
  std::unordered_map<std::string_view, size_t> files;
  auto file_node = [&](std::string_view file) {
    auto [at, added] = files.emplace(file, files.size());
    if (added) {
      out += "  f" + std::to_string(at->second) + " [shape=box, label=";
      AppendLabel(out, file);
      out += "];\n";
    }
    return at->second;
  };
  for (std::string_view file : ScannedFiles()) file_node(file);
  for (size_t at = 0; at < entries.size(); ++at) {
    const UnitFiles& entry = entries[at];
    out += "  n" + std::to_string(at);
    out += entry.kind == NameKind::include ? " [shape=note, label="
                                           : " [shape=ellipse, label=";
    AppendLabel(out, entry.shown);
    out += "];\n";
    for (std::string_view file : entry.files) {
      size_t from = file_node(file);
      out += "  f" + std::to_string(from) + " -> n" + std::to_string(at) +
             ";\n";
    }
    Flush(out);
  }
  out += "}\n";
  WriteString(out);
}
