// The glyphs of code page 437 in UTF-8, so that every byte of a screen cell
// or of file content shows on a UTF-8 terminal as its PC character and never
// as a control code.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace pc {

// The UTF-8 text of the glyph of `byte`. 00h and FFh are shown as a blank.
std::string_view Cp437Glyph(uint8_t byte);

// Appends the glyph of `byte` to `out`.
void AppendCp437(std::string& out, uint8_t byte);

}  // namespace pc
