// Writing and reading a baseline: the fields escaped so that any
// rule name or subject keeps to its line and column.
#include "config/baseline.h"

#include <utility>

namespace {

// Appends without clearing, so a whole line can be built in one string. The backslash is escaped
// too: a field holding a backslash and a t would otherwise be read back as a tab.
void Escape(std::string_view field, std::string& out) {
  for (char c : field) {
    switch (c) {
      case '\t': out += "\\t"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\\': out += "\\\\"; break;
      default: out += c;
    }
  }
}

// The field unescaped, or false for a backslash before anything else.
bool Unescape(std::string_view field, std::string& out) {
  out.clear();
  for (size_t i = 0; i < field.size(); ++i) {
    if (field[i] != '\\') {
      out += field[i];
      continue;
    }
    // Steps on to the escaped letter; a backslash that ends the field has none.
    if (++i == field.size()) return false;
    switch (field[i]) {
      case 't': out += '\t'; break;
      case 'n': out += '\n'; break;
      case 'r': out += '\r'; break;
      case '\\': out += '\\'; break;
      default: return false;
    }
  }
  return true;
}

}  // namespace

std::string WriteBaseline(std::span<const BaselineKey> keys) {
  std::string text(kBaselineHeader);
  text += '\n';
  for (const BaselineKey& key : keys) {
    Escape(key.rule, text);
    text += '\t';
    Escape(key.subject, text);
    text += '\n';
  }
  return text;
}

// A malformed entry is reported and skipped and reading goes on, so the result can hold entries
// even when errors were added; a wrong header ends the reading at once.
BaselineFile ReadBaseline(std::string_view text, std::string_view file_name,
                          std::vector<ConfigError>& errors) {
  BaselineFile entries;
  auto fail = [&](uint32_t line, std::string message) {
    errors.push_back({std::string(file_name), line, std::move(message)});
  };
  bool header = false;
  uint32_t number = 0;
  while (!text.empty()) {
    size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    // Without a final newline end is npos, and npos + 1 would wrap to 0, remove nothing and loop
    // forever.
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    ++number;
    if (line.ends_with('\r')) line.remove_suffix(1);  // written on Windows
    if (line.empty() || line.starts_with('#')) continue;
    if (!header) {
      if (line != kBaselineHeader) {
        fail(number, "not a baseline: the first line must be \"" +
                         std::string(kBaselineHeader) + "\"");
        return entries;
      }
      header = true;
      continue;
    }
    size_t tab = line.find('\t');
    BaselineKey entry;
    // The split comes before unescaping, while a tab inside a field is still a backslash and a t,
    // so a raw tab can only be the separator.
    if (tab == std::string_view::npos ||
        line.find('\t', tab + 1) != std::string_view::npos) {
      fail(number, "a baseline line is a rule and a subject, separated by "
                   "one tab");
    } else if (!Unescape(line.substr(0, tab), entry.rule) ||
               !Unescape(line.substr(tab + 1), entry.subject)) {
      fail(number, "a backslash must be followed by t, n, r or \\");
    } else if (entry.rule.empty() || entry.subject.empty()) {
      fail(number, "a baseline line needs both a rule and a subject");
    } else {
      // Both lists grow together: lines[i] is the line keys[i] was read from.
      entries.keys.push_back(std::move(entry));
      entries.lines.push_back(number);
    }
  }
  if (!header) fail(0, "an empty file is not a baseline");
  return entries;
}
