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

void AppendQuoted(std::string& out, std::string_view text, Escapes escapes) {
  out += '"';
  size_t piece = out.size();  // where the string's current piece began
  while (!text.empty()) {
    size_t length = 0;
    TextCharacter c = FirstCharacter(text, length);
    uint8_t byte = static_cast<uint8_t>(text[0]);
    text.remove_prefix(length);
    uint32_t code = c.code_point;
    // A character takes at most 6 bytes here (an escape or a glyph).
    if (escapes == Escapes::glyphs && out.size() - piece + 6 > kGraphvizPiece) {
      out += "\" + \"";
      piece = out.size();
    }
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
