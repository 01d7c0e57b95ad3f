// The words that open the directives the directive machine acts on, told
// apart once for each directive: a directive's word is compared with each
// of them without regard to case, and most directives are none of them
// (an include, {$H+}, {$WARNINGS OFF}), so the machine asks once, not word
// by word.
#pragma once

#include <cstdint>
#include <string_view>

enum class DirectiveWord : uint8_t {
  other,
  ifdef,
  ifndef,
  ifopt,
  if_,
  elseif,
  else_,
  endif,
  ifend,
  define,
  undef,
  macro,
  mode,
  modeswitch,
  long_switch,  // one of the long names of a switch IFOPT tests by letter
};

struct ClassifiedWord {
  DirectiveWord word = DirectiveWord::other;
  char letter = 0;  // a long switch's letter ("RANGECHECKS": 'R')
};

// What `word` (ASCII letters, digits and "_", in any case) is.
ClassifiedWord ClassifyDirectiveWord(std::string_view word);
