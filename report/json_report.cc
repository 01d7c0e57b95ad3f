// Writing the JSON report: the store's lists, strings escaped.
#include "report/json_report.h"

#include "report/usage_store.h"
#include "report/utf8_text.h"
#include "runtime/console.h"

namespace {

void AppendQuoted(std::string& out, std::string_view text) {
  out += '"';
  AppendJsonString(out, text);
  out += '"';
}

// A list of strings, as ["a", "b"].
template <typename Strings>
void AppendList(std::string& out, const Strings& strings) {
  out += '[';
  bool first = true;
  for (std::string_view text : strings) {
    if (!first) out += ", ";
    first = false;
    AppendQuoted(out, text);
  }
  out += ']';
}

}  // namespace

void AppendJsonString(std::string& out, std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  while (!text.empty()) {
    size_t length = 0;
    TextCharacter c = FirstCharacter(text, length);
    text.remove_prefix(length);
    uint32_t code = c.code_point;
    if (code == '"' || code == '\\') {
      out += '\\';
      out += static_cast<char>(code);
    } else if (code >= 0x20 && !c.utf8.empty()) {
      out += c.utf8;
    } else {
      // Control characters, and the bytes taken through code page 437.
      out += "\\u";
      for (int shift = 12; shift >= 0; shift -= 4) {
        out += kHex[(code >> shift) & 0xF];
      }
    }
  }
}

void WriteJsonReport(Reading reading) {
  std::string out = "{\"files\": ";
  AppendList(out, ScannedFiles());
  out += ",\n \"names\": [";
  bool first = true;
  for (const UnitFiles& entry : ReportEntries(reading)) {
    out += first ? "\n  " : ",\n  ";
    first = false;
    out += "{\"name\": ";
    AppendQuoted(out, entry.shown);
    out += entry.kind == NameKind::include ? ", \"kind\": \"include\""
                                           : ", \"kind\": \"unit\"";
    out += ", \"used_by\": ";
    AppendList(out, entry.files);
    out += '}';
    // The object is written in pieces, so that a large one needs no room
    // of its own.
    if (out.size() > 16384) {
      WriteString(out);
      out.clear();
    }
  }
  out += first ? "]}\n" : "\n ]}\n";
  WriteString(out);
}
