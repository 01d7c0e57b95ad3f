// How many columns of a terminal a name takes where the report is shown,
// so that the text report's columns line up there.
#pragma once

#include <cstddef>
#include <string_view>

// Where the report is shown: on a terminal (or console), which shows each
// byte as its glyph of code page 437; or elsewhere (a file, a pipe), where
// its reader takes the bytes as UTF-8.
enum class Shown { as_glyphs, as_utf8 };

// The columns `text` takes: as glyphs, one a byte. As UTF-8, each
// character as many as Unicode gives it (two for a wide character of East
// Asia, none for a combining mark); a control character and a byte that is
// not UTF-8 take one, as their glyphs would.
size_t ShownWidth(std::string_view text, Shown shown);
