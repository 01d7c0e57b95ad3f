// Decoding UTF-8 strictly (no overlong forms, no surrogates, nothing past
// U+10FFFF), with code page 437 for the bytes that do not decode.
#include "report/utf8_text.h"

#include "platform/cp437.h"

namespace {

// The code point of a well-formed UTF-8 sequence at the start of `text`,
// with its length; 0 length when there is none.
uint32_t DecodeUtf8(std::string_view text, size_t& length) {
  length = 0;
  auto byte = [&](size_t i) { return static_cast<uint8_t>(text[i]); };
  uint8_t lead = byte(0);
  size_t count;
  uint32_t code;
  uint32_t least;
  if (lead < 0x80) {
    length = 1;
    return lead;
  } else if ((lead & 0xE0) == 0xC0) {
    count = 2, code = lead & 0x1F, least = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    count = 3, code = lead & 0x0F, least = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    count = 4, code = lead & 0x07, least = 0x10000;
  } else {
    return 0;
  }
  if (text.size() < count) return 0;
  for (size_t i = 1; i < count; ++i) {
    if ((byte(i) & 0xC0) != 0x80) return 0;
    code = (code << 6) | (byte(i) & 0x3F);
  }
  if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
    return 0;
  }
  length = count;
  return code;
}

}  // namespace

TextCharacter FirstCharacter(std::string_view text, size_t& length) {
  uint32_t code = DecodeUtf8(text, length);
  if (length > 0) return {code, text.substr(0, length)};
  // The glyph's own UTF-8 decodes, as every entry of the table is one
  // character.
  std::string_view glyph = pc::Cp437Glyph(static_cast<uint8_t>(text[0]));
  size_t glyph_length = 0;
  code = DecodeUtf8(glyph, glyph_length);
  length = 1;
  return {code, {}};
}
