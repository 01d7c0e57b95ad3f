// A scan of TOML text that knows only its comments and its four kinds of
// strings, enough to tell where a non-ASCII byte stands.
#include "config/toml_guard.h"

#include <string>

namespace {

bool NonAscii(char c) { return static_cast<unsigned char>(c) >= 0x80; }

}  // namespace

std::optional<ConfigError> UnsafeTomlText(std::string_view text,
                                          std::string_view file_name) {
  auto refuse = [&](size_t at, const char* what) {
    return ConfigError{std::string(file_name), LineAtOffset(text, at), what};
  };
  size_t i = 0;
  while (i < text.size()) {
    char c = text[i];
    if (c == '#') {
      while (i < text.size() && text[i] != '\n') ++i;
    } else if (text.substr(i, 3) == "'''") {
      size_t close = text.find("'''", i + 3);
      i = close == std::string_view::npos ? text.size() : close + 3;
    } else if (text.substr(i, 3) == "\"\"\"") {
      i += 3;
      while (i < text.size() && text.substr(i, 3) != "\"\"\"") {
        if (text[i] != '\\') {
          ++i;
          continue;
        }
        // A backslash with only blanks after it on its line continues
        // the string at the next character that is no blank.
        size_t after = i + 1;
        while (after < text.size() && (text[after] == ' ' ||
                                       text[after] == '\t')) {
          ++after;
        }
        if (after < text.size() && (text[after] == '\n' ||
                                    text[after] == '\r')) {
          while (after < text.size() &&
                 static_cast<unsigned char>(text[after]) <= ' ') {
            ++after;
          }
          if (after < text.size() && NonAscii(text[after])) {
            return refuse(after, "a non-ASCII character cannot begin the "
                                 "text after a line-ending backslash here: "
                                 "put it on the backslash's line");
          }
          i = after;
        } else {
          i += 2;  // an escape: the backslash and the character after it
        }
      }
      i += 3;
    } else if (c == '"' || c == '\'') {
      ++i;
      while (i < text.size() && text[i] != c && text[i] != '\n') {
        if (c == '"' && text[i] == '\\') ++i;
        ++i;
      }
      ++i;
    } else if (NonAscii(c)) {
      return refuse(i, "a non-ASCII character outside a string or a "
                       "comment");
    } else {
      ++i;
    }
  }
  return std::nullopt;
}
