// The directive state machine on small texts: each word of a text is shown
// with what the machine said of the text before it: "a" read, "-a" not
// read, "?a" read as undecided.
#include "config/directives.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

SymbolTable Symbols(std::string_view defines) {
  SymbolTable table;
  std::istringstream words{std::string(defines)};
  std::string word;
  while (words >> word) DefineSymbol(table, word);
  return table;
}

// Feeds the directives of `text` ("{$...}") to the machine and shows each
// other word with the reading at its place.
std::string Walk(DirectiveState& state, std::string_view text) {
  std::string shown;
  uint32_t line = 1;
  size_t i = 0;
  while (i < text.size()) {
    char c = text[i];
    if (c == '\n') ++line;
    if (c == '{' && i + 1 < text.size() && text[i + 1] == '$') {
      size_t close = text.find('}', i);
      ApplyDirective(state, text.substr(i + 2, close - i - 2), line);
      i = close + 1;
    } else if (static_cast<unsigned char>(c) > ' ') {
      size_t end = i;
      while (end < text.size() && static_cast<unsigned char>(text[end]) > ' ' &&
             text[end] != '{') {
        ++end;
      }
      if (!shown.empty()) shown += ' ';
      BranchState reading = CurrentReading(state);
      if (reading == BranchState::skipped) shown += '-';
      if (reading == BranchState::unknown) shown += '?';
      shown += text.substr(i, end - i);
      i = end;
    } else {
      ++i;
    }
  }
  return shown;
}

std::string Walk(std::string_view text, std::string_view defines = "") {
  DirectiveState state =
      StartDirectives(Symbols(defines), Dialect::free_pascal, "");
  return Walk(state, text);
}

struct Case {
  const char* defines;
  const char* text;
  const char* shown;
};

class Directives : public testing::TestWithParam<Case> {};

TEST_P(Directives, ReadTheBranchesTheCompilerReads) {
  const Case& c = GetParam();
  EXPECT_EQ(Walk(c.text, c.defines), c.shown)
      << c.text << " with " << c.defines;
  // Without the records the readings are the same.
  DirectiveState quiet =
      StartDirectives(Symbols(c.defines), Dialect::free_pascal, "");
  quiet.explain = false;
  EXPECT_EQ(Walk(quiet, c.text), c.shown) << c.text;
  EXPECT_TRUE(quiet.branches.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Directives,
    testing::Values(
        Case{"A", "{$IFDEF A} a {$ELSE} b {$ENDIF} c", "a -b c"},
        Case{"", "{$IFDEF A} a {$ELSE} b {$ENDIF} c", "-a b c"},
        Case{"", "{$IFNDEF A} a {$ELSE} b {$ENDIF}", "a -b"},
        Case{"a", "{$ifdef A} a {$endif}", "a"},
        Case{"A", "{$IFDEF A and some words} a {$ENDIF}", "a"},
        // Nested, and nothing inside text not read is read.
        Case{"A",
             "{$IFDEF A} {$IFDEF B} ab {$ELSE} a {$ENDIF} {$ELSE} "
             "{$IFDEF B} b {$ENDIF} n {$ENDIF}",
             "-ab a -b -n"},
        Case{"", "{$IFDEF NO} {$IF 1 = 1} a {$ENDIF} b {$ENDIF} c",
             "-a -b c"},
        // IF, ELSEIF, ELSE, closed by ENDIF or IFEND.
        Case{"", "{$IF 2 = 2} a {$ELSEIF 1 = 1} b {$ELSE} c {$IFEND} d",
             "a -b -c d"},
        Case{"", "{$IF 2 = 1} a {$ELSEIF 1 = 1} b {$ELSE} c {$ENDIF}",
             "-a b -c"},
        Case{"", "{$IF 2 = 1} a {$ELSEIF 1 = 2} b {$ELSE} c {$ENDIF}",
             "-a -b c"},
        // Undecided: every branch read, until one is surely taken.
        Case{"", "{$IF declared(F)} a {$ELSE} b {$ENDIF} c", "?a ?b c"},
        Case{"A",
             "{$IF declared(F)} a {$ELSEIF defined(A)} b {$ELSE} c {$ENDIF}",
             "?a ?b -c"},
        Case{"", "{$IF 1 = 1} a {$ELSEIF declared(x)} b {$ENDIF}", "a -b"},
        Case{"A", "{$IF declared(F)} a {$ELSE} {$IFDEF A} b {$ENDIF} {$ENDIF}",
             "?a ?b"},
        Case{"", "{$IF declared(F)} {$IFDEF NO} a {$ENDIF} b {$ENDIF}",
             "-a ?b"},
        // Defines where the text is read; uncertain where it is undecided.
        Case{"",
             "{$DEFINE A} {$IFDEF A} a {$ENDIF} {$UNDEF A} {$IFDEF A} b "
             "{$ENDIF}",
             "a -b"},
        Case{"", "{$IFDEF NO} {$DEFINE A} {$ENDIF} {$IFDEF A} a {$ENDIF}",
             "-a"},
        Case{"",
             "{$IF declared(F)} {$DEFINE A} {$ENDIF} {$IFDEF A} a {$ELSE} b "
             "{$ENDIF} {$DEFINE A} {$IFDEF A} c {$ENDIF}",
             "?a ?b c"},
        Case{"A",
             "{$IFDEF NO} {$ELSE} {$IF declared(F)} {$UNDEF A} {$ENDIF} "
             "{$ENDIF} {$IFNDEF A} a {$ENDIF}",
             "?a"},
        // Values only under {$MACRO ON}; a symbol without one is no value.
        // (Checked with the compiler: blanks after ":=" are skipped, those
        // at the end are part of the value.)
        Case{"", "{$MACRO ON} {$DEFINE V := 3} {$IF V = 3} a {$ENDIF}", "a"},
        Case{"", "{$MACRO ON} {$DEFINE V :=3 } {$IF V = 3} a {$ENDIF}", "?a"},
        Case{"", "{$DEFINE V := 3} {$IF V = 3} a {$ELSE} b {$ENDIF}",
             "?a ?b"},
        Case{"",
             "{$MACRO ON} {$MACRO OFF} {$DEFINE V:=3} {$IFDEF V} a {$ENDIF}",
             "a"},
        // Switches: IFOPT of one never set is undecided.
        Case{"",
             "{$IFOPT R+} a {$ENDIF} {$R+} {$IFOPT R+} b {$ENDIF} "
             "{$RANGECHECKS OFF} {$IFOPT R+} c {$ENDIF} {$Q+,R+} "
             "{$IFOPT R+} d {$ENDIF} {$IFOPT Q-} e {$ENDIF}",
             "?a b -c d -e"},
        Case{"", "{$IF declared(F)} {$R+} {$ENDIF} {$IFOPT R+} a {$ENDIF}",
             "?a"},
        // Modes define their symbols, and a new mode drops the old ones.
        Case{"",
             "{$MODE OBJFPC} {$IFDEF FPC_OBJFPC} a {$ENDIF} {$MODE Delphi} "
             "{$IFDEF FPC_OBJFPC} b {$ENDIF} {$IFDEF FPC_DELPHI} c {$ENDIF}",
             "a -b c"},
        Case{"",
             "{$MODESWITCH UNICODESTRINGS} {$IFDEF UNICODE} a {$ENDIF} "
             "{$MODESWITCH UNICODESTRINGS-} {$IFDEF UNICODE} b {$ENDIF}",
             "a -b"},
        // As fpc 3.2.2 shows: DELPHI's ansistring default keeps a UNICODE
        // defined before it, the modes without a string default drop it.
        Case{"",
             "{$DEFINE UNICODE} {$MODE DELPHI} {$IFDEF UNICODE} a {$ENDIF} "
             "{$MODE OBJFPC} {$IFDEF UNICODE} b {$ENDIF}",
             "a -b"},
        // What has no IF is ignored; a second ELSE too.
        Case{"", "{$ENDIF} a {$ELSE} b {$ELSEIF 1 = 2} c", "a b c"},
        Case{"A", "{$IFDEF A} a {$ELSE} b {$ELSE} c {$ENDIF} d",
             "a -b -c d"},
        Case{"", "{$IFDEF NO} a", "-a"}));

TEST(Directives, TheEndClosesWhatIsOpen) {
  DirectiveState state = StartDirectives({}, Dialect::free_pascal, "");
  EXPECT_EQ(Walk(state, "{$IFDEF NO} {$IF 1 = 1} a"), "-a");
  EXPECT_EQ(EndDirectives(state), 2u);
  EXPECT_EQ(CurrentReading(state), BranchState::taken);
  EXPECT_EQ(EndDirectives(state), 0u);
}

TEST(Directives, TheModeOfTheCommandLineCountsFromTheStart) {
  DirectiveState state = StartDirectives({}, Dialect::free_pascal, "objfpc");
  EXPECT_EQ(Walk(state, "{$IFDEF FPC_OBJFPC} a {$ENDIF}"), "a");
  EXPECT_EQ(state.mode, "objfpc");
  EXPECT_EQ(Walk(state, "{$IF declared(F)} {$MODE DELPHI} {$ENDIF} "
                        "{$IFDEF FPC_DELPHI} b {$ENDIF}"),
            "?b");
  EXPECT_FALSE(state.mode_certain);
}

TEST(Directives, DelphiTakesNoMacroValues) {
  DirectiveState state = StartDirectives({}, Dialect::delphi, "");
  EXPECT_EQ(Walk(state, "{$MACRO ON} {$DEFINE V := 3} {$IFDEF V} a {$ENDIF} "
                        "{$IF V = 3} b {$ENDIF}"),
            "a ?b");
}

TEST(Directives, EachBranchKeepsItsLineAndWhy) {
  DirectiveState state = StartDirectives(Symbols("FPC_FULLVERSION"),
                                         Dialect::free_pascal, "");
  DefineSymbol(state.symbols, "FPC_FULLVERSION", "30202");
  Walk(state,
       "{$IFDEF DEBUG}\n"
       "a\n"
       "{$ELSEIF FPC_FULLVERSION >= 30200 }\n"
       "b\n"
       "{$IFDEF NO} c {$ENDIF}\n"
       "{$ELSE}\n"
       "{$ENDIF}\n");
  ASSERT_EQ(state.branches.size(), 4u);
  const BranchRecord& first = state.branches[0];
  EXPECT_EQ(first.line, 1u);
  EXPECT_EQ(first.directive, "IFDEF DEBUG");
  EXPECT_EQ(first.reading, BranchState::skipped);
  EXPECT_EQ(first.why, "defined(DEBUG) = false");
  const BranchRecord& second = state.branches[1];
  EXPECT_EQ(second.line, 3u);
  EXPECT_EQ(second.directive, "ELSEIF FPC_FULLVERSION >= 30200");
  EXPECT_EQ(second.reading, BranchState::taken);
  EXPECT_EQ(second.why, "FPC_FULLVERSION = 30202");
  EXPECT_EQ(state.branches[2].line, 5u);
  EXPECT_EQ(state.branches[2].reading, BranchState::skipped);
  const BranchRecord& last = state.branches[3];
  EXPECT_EQ(last.line, 6u);
  EXPECT_EQ(last.reading, BranchState::skipped);
  EXPECT_EQ(last.why, "the branch at line 3 is read");
}

TEST(Directives, TheOpenBranchesAreThoseAroundTheText) {
  DirectiveState state = StartDirectives(Symbols("A B"),
                                         Dialect::free_pascal, "");
  Walk(state, "{$IFDEF A} {$IFDEF NO} {$ELSE} {$IFDEF B}");
  ASSERT_EQ(state.open.size(), 3u);
  EXPECT_EQ(state.branches[state.open[0].branch].directive, "IFDEF A");
  EXPECT_EQ(state.branches[state.open[1].branch].directive, "ELSE");
  EXPECT_EQ(state.branches[state.open[2].branch].directive, "IFDEF B");
}

}  // namespace
