// Name patterns against a table of cases, and the matcher's running time on
// the shape that makes a naive backtracking matcher take exponential time.
#include "graph/name_pattern.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Case {
  const char* pattern;
  const char* name;
  bool matches;
};

const Case kCases[] = {
    {"SysUtils", "SysUtils", true},
    {"SysUtils", "SYSUTILS", true},
    {"sysutils", "SysUtils", true},
    {"SysUtils", "SysUtil", false},
    {"SysUtils", "SysUtilsX", false},
    {"System.*", "System.SysUtils", true},
    {"System.*", "system.classes", true},
    {"System.*", "System.", true},
    {"System.*", "System", false},  // the dot is literal
    {"System.*", "SystemX.Y", false},
    {"*.Forms", "Vcl.Forms", true},
    {"*.Forms", "Vcl.Forms.Extra", false},
    {"Core.*.Utils", "Core.A.B.Utils", true},  // '*' runs over dots
    {"Core.*.Utils", "Core.Utils", false},
    {"*", "", true},
    {"*", "Anything.At.All", true},
    {"", "", true},
    {"", "A", false},
    {"A", "", false},
    {"**", "AB", true},
    {"A*B*C", "AxxBxxC", true},
    {"A*B*C", "AxxCxxB", false},
    {"*A", "BAAA", true},
    {"*ab", "aab", true},  // the star must give back what it took
    {"a*ab", "aaab", true},
    {"a*b", "ab", true},
    {"*?", "x", false},      // '?' is an ordinary character here
    {"Ü*", "Ü-Unit", true},  // bytes outside ASCII compare as themselves
    {"ä", "Ä", false},
};

TEST(GraphNamePattern, TableOfCases) {
  for (const Case& c : kCases) {
    EXPECT_EQ(NameMatches(c.pattern, c.name), c.matches)
        << "pattern '" << c.pattern << "' name '" << c.name << "'";
  }
}

// Stars between literals that almost match: a recursive matcher that tries
// every split takes exponential time here; this one stays fast.
TEST(GraphNamePattern, ManyStarsOnALongNameEndsQuickly) {
  std::string pattern;
  for (int at = 0; at < 30; ++at) pattern += "a*";
  pattern += "b";
  EXPECT_FALSE(NameMatches(pattern, std::string(5000, 'a')));
  EXPECT_TRUE(NameMatches(pattern, std::string(5000, 'a') + "b"));
}

}  // namespace
