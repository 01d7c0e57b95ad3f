// Where the modern reading's pass between regions must look next.
#pragma once

#include <cstdint>

// Which words, besides "uses", the pass between regions looks out for.
enum class Watch : uint8_t {
  none,
  implementation,  // a unit's interface, or a file without a header
  package,         // "requires" and "contains"
  skipped,         // text not read in a configuration: only its comments,
                   // directives and strings, no word at all
};

// The next byte at or after `p` where the pass between regions must look:
// a quote, a "{", a "(*", a "//", or a "u" before an "s" (either case), and
// what the pass watches for: an "i" before an "m", or an "r" before an
// "e" and a "c" before an "o" (in text skipped, no word at all). The scalar loop stops more often (at every
// "(", "/", "u" and watched first letter); what it stops at in excess is
// passed over as no region and no word.
const char* NextStop(Watch watch, const char* p, const char* end);
