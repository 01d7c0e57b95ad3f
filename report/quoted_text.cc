// Quoting a text: runs of plain ASCII as they are, every other character
// one by one.
#include "report/quoted_text.h"

#include <algorithm>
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

// The length of the run at the start of `text` that is printable ASCII
// other than '"' and '\\': what comes out as it is in either form.
size_t PlainRun(std::string_view text) {
  size_t at = 0;
  while (at < text.size()) {
    auto byte = static_cast<uint8_t>(text[at]);
    if (byte < 0x20 || byte >= 0x7F || byte == '"' || byte == '\\') break;
    ++at;
  }
  return at;
}

}  // namespace

void AppendTsvField(std::string& out, std::string_view text) {
  bool plain = true;
  for (char c : text) {
    if (c == '\t' || c == '\n' || c == '\r' || c == '\\') plain = false;
  }
  if (plain) {
    out += text;
    return;
  }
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
  size_t piece = out.size();  // where the string's current piece began
  while (!text.empty()) {
    if (size_t plain = PlainRun(text)) {
      if (escapes == Escapes::glyphs) {
        // A run fills the Graphviz piece up to its end, and goes on in
        // the next one.
        if (out.size() - piece == kGraphvizPiece) {
          out += "\" + \"";
          piece = out.size();
        }
        plain = std::min(plain, kGraphvizPiece - (out.size() - piece));
      }
      out += text.substr(0, plain);
      text.remove_prefix(plain);
      continue;
    }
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
