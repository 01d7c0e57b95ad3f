// Line numbers of positions in a text, as the compilers count lines: a
// line ends at each LF, at each CR that no LF follows, and at a CR LF pair
// once.
#pragma once

#include <cstddef>

// How many lines end in [from, to) of a text that ends at `end` (a CR
// just before `to` looks at the byte at `to`). Sixteen bytes at a time
// where SSE2 is there.
size_t CountLineEnds(const char* from, const char* to, const char* end);
