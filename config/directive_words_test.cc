// Telling directive words apart: each word in any case, the letters of the
// long switches, and the words that only look like one.
#include "config/directive_words.h"

#include <gtest/gtest.h>

#include <string_view>

namespace {

struct Case {
  std::string_view word;
  DirectiveWord meaning;
  char letter;
};

TEST(DirectiveWords, EachWordInAnyCase) {
  const Case cases[] = {
      {"ifdef", DirectiveWord::ifdef, 0},
      {"IfNDef", DirectiveWord::ifndef, 0},
      {"IFOPT", DirectiveWord::ifopt, 0},
      {"If", DirectiveWord::if_, 0},
      {"elseIF", DirectiveWord::elseif, 0},
      {"Else", DirectiveWord::else_, 0},
      {"endif", DirectiveWord::endif, 0},
      {"IFEND", DirectiveWord::ifend, 0},
      {"define", DirectiveWord::define, 0},
      {"UnDef", DirectiveWord::undef, 0},
      {"macro", DirectiveWord::macro, 0},
      {"mode", DirectiveWord::mode, 0},
      {"ModeSwitch", DirectiveWord::modeswitch, 0},
      {"assertions", DirectiveWord::long_switch, 'C'},
      {"RangeChecks", DirectiveWord::long_switch, 'R'},
      {"longstrings", DirectiveWord::long_switch, 'H'},
      {"VARSTRINGCHECKS", DirectiveWord::long_switch, 'V'},
      {"writeableconst", DirectiveWord::long_switch, 'J'},
      // Look-alikes: a longer word, a prefix, an include, a short switch.
      {"IFDEFX", DirectiveWord::other, 0},
      {"ENDI", DirectiveWord::other, 0},
      {"VARSTRINGCHECKSX", DirectiveWord::other, 0},
      {"I", DirectiveWord::other, 0},
      {"INCLUDE", DirectiveWord::other, 0},
      {"H", DirectiveWord::other, 0},
      {"", DirectiveWord::other, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.word);
    ClassifiedWord got = ClassifyDirectiveWord(c.word);
    EXPECT_EQ(got.word, c.meaning);
    EXPECT_EQ(got.letter, c.letter);
  }
}

}  // namespace
