// Tests of the DOS-style wildcard matcher.
#include "platform/wildcard.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

namespace pc {
namespace {

// Checks WildcardMatch in three ways: against a table of chosen pairs, against a slow recursive
// matcher over short strings, and against the clock on a pattern full of stars. Strings builds
// both sides of the second comparison and ReferenceMatch gives the expected answer, so the
// matcher's direct comparisons and its single backtrack point are held to code that has neither. A
// last test cuts masks with MaskNameStart, where the host decides whether ':' ends the directory
// part.
TEST(Wildcard, MatchesLikeDos) {
  struct Case {
    const char* pattern;
    const char* name;
    bool match;
  } cases[] = {
      {"*.pas", "UNIT1.PAS", true},   {"*.PAS", "unit1.pas", true},
      {"*.pas", "unit1.pa", false},   {"*.pas", "a.pas.bak", false},
      {"*.pas", ".pas", true},        {"*", "anything.at.all", true},
      {"*.*", "README", true},        {"*.*", "a.b.c", true},
      {"*.*", "x", true},             {"foo.*", "FOO", true},
      {"foo.*", "foo.txt", true},     {"foo.*", "foobar", false},
      {"?.pas", "a.pas", true},       {"?.pas", ".pas", false},
      {"?.pas", "ab.pas", false},     {"a?c", "abc", true},
      {"a?c", "ac", false},           {"*a*b", "xaxxb", true},
      {"*a*b", "xaxxbx", false},      {"a*", "a", true},
      {"**", "", true},               {"", "", true},
      {"", "a", false},               {"UNIT?.PAS", "unit9.pas", true},
      {"*.p?s", "x.pbs", true},       {"*[*", "a[b", true},
      {"\xC9*", "\xC9t\xE9", true},   {"\xC9*", "\xE9t\xE9", false},
      {"*", "", true},                {"*.pas", "pas", false},
      {"Unit1.Pas", "UNIT1.pas", true}, {"unit1.pas", "unit1.pasx", false},
      {"unit1.pas", "unit1.pa", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(WildcardMatch(c.pattern, c.name), c.match)
        << c.pattern << " vs " << c.name;
  }
}

// Every wildcard matched as DOS matches it, by trying every split: the
// reference that the matcher's shortcuts must agree with.
bool Reference(std::string_view p, std::string_view n) {
  if (p.empty()) return n.empty();
  if (p[0] == '*') {
    // The bound is inclusive so that the star can take the whole name: for "*" against "ab", i = 0
    // and i = 1 leave characters over for the empty pattern, and i = 2 leaves none and matches.
    for (size_t i = 0; i <= n.size(); ++i) {
      if (Reference(p.substr(1), n.substr(i))) return true;
    }
    return false;
  }
  auto fold = [](char c) { return c >= 'A' && c <= 'Z' ? char(c + 32) : c; };
  // The emptiness test must stand first: n[0] and n.substr(1) both need a character, and substr
  // past the end throws.
  return !n.empty() && (p[0] == '?' || fold(p[0]) == fold(n[0])) &&
         Reference(p.substr(1), n.substr(1));
}

bool ReferenceMatch(std::string_view p, std::string_view n) {
  if (Reference(p, n)) return true;
  // Tried only after the plain match fails: "a.*" against "A" finds no dot, so the pattern is cut
  // to "a", which matches.
  return p.size() >= 2 && p.substr(p.size() - 2) == ".*" &&
         n.find('.') == std::string_view::npos &&
         Reference(p.substr(0, p.size() - 2), n);
}

// Every string of up to `most` characters of `alphabet`.
std::vector<std::string> Strings(std::string_view alphabet, size_t most) {
  std::vector<std::string> all{""};
  // The list is its own queue: strings shorter than `most` append their extensions behind
  // themselves. The size is read anew each round and elements are reached by index, since
  // push_back may move them.
  for (size_t at = 0; at < all.size(); ++at) {
    if (all[at].size() == most) continue;
    for (char c : alphabet) all.push_back(all[at] + c);
  }
  return all;
}

TEST(Wildcard, AgreesWithTryingEverySplit) {
  // Five characters up to length 4 give 1 + 5 + 25 + 125 + 625 = 781 patterns, and three give 121
  // names. The letters differ in case between the two alphabets, so that folding is exercised too.
  std::vector<std::string> patterns = Strings("*?a.B", 4);
  std::vector<std::string> names = Strings("Ab.", 4);
  for (const std::string& pattern : patterns) {
    for (const std::string& name : names) {
      ASSERT_EQ(WildcardMatch(pattern, name), ReferenceMatch(pattern, name))
          << pattern << " vs " << name;
    }
  }
}

TEST(Wildcard, ManyStarsStayFast) {
  std::string name(5000, 'a');
  std::string pattern;
  // The name has no 'b', so the match must fail, and trying every way to place 40 stars among 5000
  // letters would not end in reasonable time.
  for (int i = 0; i < 40; ++i) pattern += "*a";
  pattern += "*b";
  auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(WildcardMatch(pattern, name));
  EXPECT_TRUE(WildcardMatch(pattern, name + "b"));
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
}

}  // namespace
TEST(MaskNameStart, DirectoryPartUpToTheLastSeparator) {
  struct {
    const char* mask;
    const char* directory;
  } cases[] = {{"*.PAS", ""},
#ifdef _WIN32
               // A drive letter ends the directory part on Windows only.
               {"C:*.PAS", "C:"},
               {"12:*.PAS", "12:"},
#else
               {"C:*.PAS", ""},
               {"12:*.PAS", ""},
#endif
               {"C:\\SRC\\*.PAS", "C:\\SRC\\"},
               {"..\\LIB\\*.*", "..\\LIB\\"},
               {"src/*.pas", "src/"},
               {"/abs/dir/x?.pp", "/abs/dir/"},
               {"a\\b/c:d/*.x", "a\\b/c:d/"}};
  for (auto c : cases) {
    std::string_view mask = c.mask;
    EXPECT_EQ(mask.substr(0, MaskNameStart(mask)), c.directory) << c.mask;
  }
}

}  // namespace pc
