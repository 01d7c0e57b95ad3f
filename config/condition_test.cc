// The {$IF} expressions against what Free Pascal 3.2.2 does with them: each
// case of the first table was compiled as
//   {$MACRO ON}{$DEFINE ...}{$IF expr}{$INFO T}{$ELSE}{$INFO F}{$ENDIF}
// and the compiler's answer is the expected one, except where it rejects the
// expression (an error: it would not compile the text) or where the answer
// depends on the program's declarations: those are unknown here.
#include "config/condition.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

// "X V=5" defines X without a value and V with the value 5.
SymbolTable Symbols(std::string_view defines) {
  SymbolTable table;
  std::istringstream words{std::string(defines)};
  std::string word;
  while (words >> word) {
    std::string error;
    std::optional<Symbol> symbol = ParseDefine(word, error);
    EXPECT_TRUE(symbol) << error;
    if (!symbol) continue;
    if (symbol->value) {
      DefineSymbol(table, symbol->name, *symbol->value);
    } else {
      DefineSymbol(table, symbol->name);
    }
  }
  return table;
}

struct Case {
  const char* defines;
  const char* expression;
  Truth expected;
};

constexpr Truth T = Truth::true_;
constexpr Truth F = Truth::false_;
constexpr Truth U = Truth::unknown;

class FreePascalCondition : public testing::TestWithParam<Case> {};

TEST_P(FreePascalCondition, AsTheCompilerDecides) {
  const Case& c = GetParam();
  Evaluation result =
      EvaluateCondition(c.expression, Symbols(c.defines), Dialect::free_pascal);
  EXPECT_EQ(TruthName(result.truth), TruthName(c.expected))
      << c.expression << " with " << c.defines << ": " << result.explanation;
}

INSTANTIATE_TEST_SUITE_P(
    CheckedWithTheCompiler, FreePascalCondition,
    testing::Values(
        // Symbols: defined(), a macro's value, the compiler's versions.
        Case{"X", "defined(X)", T}, Case{"", "defined(X)", F},
        Case{"x", "defined(X) and defined(x)", T},
        Case{"V=5", "defined(V)", T}, Case{"V=5", "V = 5", T},
        Case{"V=5", "V > 4.5", T}, Case{"V=-5", "V < 0", T},
        Case{"V=$10", "V = 16", T},
        Case{"FPC_FULLVERSION=30202", "FPC_FULLVERSION >= 30200", T},
        Case{"FPC_FULLVERSION=30202", "FPC_FULLVERSION > 30000.5", T},
        Case{"FPC_FULLVERSION=30202", "FPC_FULLVERSION div 10000 = 3", T},
        Case{"FPC", "defined(FPC) and not defined(DELPHI)", T},
        Case{"FPC LINUX", "defined(FPC) xor defined(LINUX)", F},
        // Numbers and arithmetic: integers and reals mix, "/" is real.
        Case{"", "1 = 1.0", T}, Case{"", "3 / 2 = 1.5", T},
        Case{"", "7 / 2 = 3", F}, Case{"", "7 div 2 = 3", T},
        Case{"", "7 mod 2 = 1", T}, Case{"", "1 + 2 * 3 = 7", T},
        Case{"", "2 * 3.0 = 6", T}, Case{"", "0 - 3 < 0", T},
        Case{"", "1 shl 3 = 8", T}, Case{"", "$10 = 16", T},
        Case{"", "&10 = 8", T}, Case{"", "%101 = 5", T},
        Case{"", "1e2 = 100", T}, Case{"", "2.5 > 2", T},
        Case{"", "1 <= 1", T}, Case{"", "2 >= 3", F},
        Case{"", "99999999999999999999 > 1", T},
        // Booleans are 0 and 1; a condition may be 0 or 1 but no other.
        Case{"", "true", T}, Case{"", "TRUE = 1", T},
        Case{"", "false = 0", T}, Case{"", "1", T}, Case{"", "0", F},
        Case{"", "not 0", T}, Case{"", "not 1 = 0", T},
        // Precedence as in Pascal: not, then and, then or and xor, then
        // the comparisons, left to right.
        Case{"", "not 1 = 2", F}, Case{"", "not false and false", F},
        Case{"", "true and false or true", T},
        Case{"", "1 < 2 and 3 < 4", T}, Case{"", "4 = 4 and 1", F},
        Case{"", "2 + 3 = 5 and 1 < 2", T}, Case{"", "3 > 2 = true", T},
        Case{"", "1 = 2 = false", T}, Case{"", "not (1 = 1)", F},
        Case{"", "(1 = 1) xor (2 = 2)", F}, Case{"", "not not true", T},
        // and, or, xor of integers are bitwise.
        Case{"", "2 and 1 = 0", T}, Case{"", "3 and 1 = 1", T},
        Case{"", "6 xor 3 = 5", T}, Case{"", "1 or 0", T},
        Case{"", "1 in [1, 2]", T}, Case{"", "3 in [1, 2]", F},
        // Strings: a macro's text compares without regard to case; a quoted
        // string reads as the empty string in this compiler's {$IF}.
        Case{"V=abc W=ABC", "V = W", T}, Case{"V=abc W=abd", "V < W", T},
        Case{"V=abc", "V = 'abc'", F}, Case{"", "'abc' = 'ABC'", T},
        Case{"", "'a' = 'b'", T}, Case{"", "'a' <> 'b'", F},
        // A decided side decides and/or, whatever the other is.
        Case{"", "true or UNDEFX", T}, Case{"", "false and UNDEFX", F},
        Case{"", "defined(UNDEFX) and (UNDEFX > 1)", F},
        Case{"", "not defined(UNDEFX) or UNDEFX = 1", T},
        // Rejected by the compiler: unknown, never false.
        Case{"", "UNDEFX = 0", U}, Case{"", "UNDEFX", U},
        Case{"", "defined(UNDEFX) or UNDEFX = 1", U},
        Case{"X", "X", U}, Case{"X", "X = 0", U},
        Case{"FPC_FULLVERSION=30202", "FPC_FULLVERSION", U},
        Case{"", "2", U}, Case{"", "1.5", U}, Case{"", "not 5 = 0", U},
        Case{"", "-3 < 0", U}, Case{"", "+3 > 0", U},
        Case{"", "7 div 2.0 = 3", U}, Case{"", "1 + 'a' = 1", U},
        Case{"V=1+2", "V = 3", U}, Case{"", "defined FPC", U},
        Case{"", "(1 = 1", U}, Case{"", "1 = 1)", U}, Case{"", "", U},
        // The compiler gives false here without a word; a division by
        // zero is not guessed at.
        Case{"", "5 div 0 = 0", U},
        // The program's declarations: declared(), sizeof(), its constants.
        Case{"", "declared(Foo)", U}, Case{"", "sizeof(pointer) = 8", U},
        Case{"", "high(integer) = 32767", U}, Case{"", "C = 5", U},
        // undefined() is the opposite of defined() (Free Pascal 3.2.2
        // itself rejects it; later compilers take it).
        Case{"", "undefined(X)", T}, Case{"X", "undefined(X)", F}));

TEST(Condition, DelphiReadsStringsSignsAndItsConstants) {
  SymbolTable symbols;
  DefineConstant(symbols, "CompilerVersion", "35.0");
  DefineSymbol(symbols, "MSWINDOWS");
  struct {
    const char* expression;
    Truth expected;
  } cases[] = {
      {"CompilerVersion >= 23.0", T},
      {"CompilerVersion < 20", F},
      // A constant is no defined symbol.
      {"defined(CompilerVersion)", F},
      {"defined(MSWINDOWS) and (CompilerVersion > 30)", T},
      {"'a' = 'b'", F},
      {"'a' = 'A'", T},
      {"-1 < 0", T},
  };
  for (const auto& c : cases) {
    Evaluation result = EvaluateCondition(c.expression, symbols,
                                          Dialect::delphi);
    EXPECT_EQ(TruthName(result.truth), TruthName(c.expected))
        << c.expression << ": " << result.explanation;
  }
}

TEST(Condition, ASymbolChangedInABranchNotDecidedIsUnknown) {
  SymbolTable symbols;
  DefineSymbol(symbols, "X", "1");
  MarkUncertain(symbols, "X");
  MarkUncertain(symbols, "Y");
  for (const char* expression : {"defined(X)", "X = 1", "defined(Y)"}) {
    EXPECT_EQ(EvaluateCondition(expression, symbols, Dialect::free_pascal)
                  .truth,
              Truth::unknown)
        << expression;
  }
  // Defining it again makes it certain.
  DefineSymbol(symbols, "Y");
  EXPECT_EQ(EvaluateCondition("defined(Y)", symbols, Dialect::free_pascal)
                .truth,
            Truth::true_);
}

TEST(Condition, TheExplanationNamesWhatDecided) {
  SymbolTable symbols = Symbols("FPC_FULLVERSION=30202 DEBUG");
  struct {
    const char* expression;
    const char* says;
  } cases[] = {
      {"FPC_FULLVERSION >= 30200", "FPC_FULLVERSION = 30202"},
      {"defined(DEBUG) and defined(Release)", "defined(Release) = false"},
      {"defined(DEBUG) and defined(Release)", "defined(DEBUG) = true"},
      {"declared(TFoo)", "declared(TFoo) cannot be decided from the sources"},
      {"MaxItems > 3", "MaxItems is no defined symbol"},
      {"DEBUG = 1", "DEBUG is defined without a value"},
  };
  for (const auto& c : cases) {
    std::string explanation =
        EvaluateCondition(c.expression, symbols, Dialect::free_pascal)
            .explanation;
    EXPECT_NE(explanation.find(c.says), std::string::npos)
        << c.expression << ": " << explanation;
  }
}

TEST(Condition, HostileTextEndsWithoutAResult) {
  std::string deep(10000, '(');
  for (const std::string& expression :
       {std::string("'unterminated"), std::string("1 = $"),
        std::string("9223372036854775807 + 1 = 0"), std::string("\x01\xff"),
        std::string("[1, 2]"), std::string("1 in [1, 2"), deep, deep + "1" + std::string(10000, ')'),
        std::string(10000, '-') + "1", "not " + std::string(20000, 'n')}) {
    EXPECT_EQ(EvaluateCondition(expression, {}, Dialect::free_pascal).truth,
              Truth::unknown)
        << expression;
  }
}

}  // namespace
