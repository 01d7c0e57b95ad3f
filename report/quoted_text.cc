// Quoting one text character by character.
#include "report/quoted_text.h"

#include <cstdint>

#include "platform/cp437.h"
#include "platform/utf8.h"
#include "report/utf8_text.h"

namespace {

void AppendUnicodeEscape(std::string& out, uint32_t code) {
  static constexpr char kHex[] = "0123456789abcdef";
  out += "\\u";
  for (int shift = 12; shift >= 0; shift -= 4) {
    out += kHex[(code >> shift) & 0xF];
  }
}

}  // namespace

void AppendTsvField(std::string& out, std::string_view text) {
  for (char c : text) {
    switch (c) {
      case '\t':
        out += "\\t";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\\':
        out += "\\\\";
        break;
      default:
        out += c;
    }
  }
}

void AppendQuoted(std::string& out, std::string_view text, Escapes escapes) {
  out += '"';
  while (!text.empty()) {
    size_t length = 0;
    TextCharacter c = FirstCharacter(text, length);
    uint8_t byte = static_cast<uint8_t>(text[0]);
    text.remove_prefix(length);
    uint32_t code = c.code_point;
    if (code == '"' || code == '\\') {
      out += '\\';
      out += static_cast<char>(code);
    } else if (code >= 0x20 && !c.utf8.empty()) {
      out += c.utf8;
    } else if (escapes == Escapes::json) {
      AppendUnicodeEscape(out, code);
    } else if (code < 0x20) {
      out += pc::Cp437Glyph(byte);
    } else {
      pc::AppendUtf8(out, code);
    }
  }
  out += '"';
}
