// Tests of the source scanner: every opener and its fallback when its
// closer is missing, on whole source texts and on token lists, the include
// directive, and texts full of unclosed openers.
#include "scan/source_scanner.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/memory.h"
#include "scan/classic_reading.h"
#include "store/usage_store.h"
#include "tests/test_pc.h"

namespace {

std::vector<std::string> Recorded(std::string_view text) {
  return ScanAsFile(text);
}

struct SourceCase {
  const char* text;
  std::vector<std::string> names;
};

class SourceScannerTable : public ::testing::TestWithParam<SourceCase> {};

TEST_P(SourceScannerTable, RecordsTheNamesInOrder) {
  TestPc pc;
  EXPECT_EQ(Recorded(GetParam().text), GetParam().names)
      << "source: " << GetParam().text;
}

INSTANTIATE_TEST_SUITE_P(
    Sources, SourceScannerTable,
    ::testing::Values(
        // The comment ends at the first ")", starred or not.
        SourceCase{"(* F(X) USES A; *)", {"A"}},
        SourceCase{"(*) USES A;", {"A"}},
        SourceCase{"( * X *) USES A;", {"A"}},
        // A conditional region runs to the first ENDIF, ELSE included.
        SourceCase{"{$IFDEF DEBUG} USES A; {$ELSE} USES B; {$ENDIF} USES C;",
                   {"C"}},
        SourceCase{"{$IFDEF X} {$IFDEF Y} USES A; {$ENDIF} USES B; {$ENDIF}",
                   {"B"}},
        SourceCase{"{$IFNDEF X} USES A; {$ENDIF} USES B;", {"B"}},
        SourceCase{"{$IFOPT N+} USES A; {$ENDIF} USES B;", {"B"}},
        // Without an ENDIF later only the directive is skipped.
        SourceCase{"{$IFDEF X} USES A;", {"A"}},
        // ... and without a "}" either, only the "{".
        SourceCase{"{$IFDEF USES A;", {"A"}},
        SourceCase{"{$IFDEF USES A; } USES B;", {"B"}},
        SourceCase{"{ $IFDEF X} USES A; {$ENDIF}", {}},
        SourceCase{"{$I+} {$I-}", {}},
        // The switches drop four tokens; the rest of the braces is text.
        SourceCase{"{$I+,R+} USES A;", {"A"}},
        SourceCase{"{$I MYDEFS.INC}", {"MYDEFS.INC"}},
        SourceCase{"{$I MY DEFS . INC} USES A;", {"MYDEFS.INC", "A"}},
        SourceCase{"{$I}", {""}},
        SourceCase{"{$I", {""}},
        SourceCase{"{$R+} {$DEFINE X}", {}},
        SourceCase{"{$IFDEFX} USES A;", {"A"}},
        SourceCase{"'IT''S USES'", {}},
        SourceCase{"'USES A;' USES B;", {"B"}},
        SourceCase{"{ USES A; }", {}},
        // Openers whose closer is missing are dropped alone.
        SourceCase{"' USES A;", {"A"}},
        SourceCase{"{ USES A;", {"A"}},
        SourceCase{"(* USES A;", {"A"}},
        // ... and so is a run of them, up to a last "{" that opens a
        // directive (runs on both sides of eight tokens).
        SourceCase{"{ {$I X USES A;", {"XUSESA;"}},
        SourceCase{"{ { { { { { { {$I X USES A;", {"XUSESA;"}},
        SourceCase{"{ { { { { { { { {$I X USES A;", {"XUSESA;"}},
        SourceCase{"{ { { { { { { { { { { { { { { { {$I X", {"X"}},
        SourceCase{"{ { { { { { { { { USES A;", {"A"}},
        // An include without "}" takes every remaining token and ends the
        // scan.
        SourceCase{"{$I A.INC USES B;", {"A.INCUSESB;"}},
        // Only the whole token USES starts a clause.
        SourceCase{"MYUSES A; USESX B; USES C;", {"C"}},
        SourceCase{"USES := 1;", {":=1"}},
        SourceCase{"", {}},
        SourceCase{"UNIT U; INTERFACE USES A, B; IMPLEMENTATION USES C; "
                   "BEGIN END.",
                   {"A", "B", "C"}},
        // An include name is everything up to the "}", joined.
        SourceCase{"{$I SUB\\X.INC} USES B;", {"SUB\\X.INC", "B"}},
        SourceCase{"{$I A B", {"AB"}}),
    [](const ::testing::TestParamInfo<SourceCase>& case_info) {
      return CaseName(case_info.index, case_info.param.text);
    });

TEST(SourceScanner, IncludeNamingTheSameFileTwiceGivesOneRecord) {
  TestPc pc;
  EXPECT_EQ(Recorded("{$I X.INC} {$I X.INC} USES X.INC;"),
            std::vector<std::string>{"X.INC"});
}

// The file's text prepared and committed under a name of its own.
void Commit(std::string_view name, std::string_view text) {
  SourceFile file;
  file.text.assign(text.begin(), text.end());
  PrepareClassic(file);
  CommitClassic(name, file);
}

TEST(SourceScanner, HandsTheFileNameToEveryRecord) {
  TestPc pc;
  Commit("MAIN.PAS", "USES A; {$I B.INC}");
  EXPECT_EQ(StoredPairs(),
            (std::vector<StoredPair>{{"MAIN.PAS", "A"},
                                     {"MAIN.PAS", "B.INC"}}));
}

// Recording the names of a file's tokens gives back the room their kinds
// took.
TEST(SourceScanner, RecordingGivesBackTheRoomOfTheKinds) {
  TestPc pc;
  std::vector<std::string_view> tokens = {"USES", "A", ",", "B", ";", "{",
                                          "$",    "I", "C", "}", "(", "*"};
  size_t before = WorkMark();
  ScanTokens("T.PAS", tokens);
  EXPECT_EQ(WorkMark(), before);
  EXPECT_EQ(StoredPairs().size(), 3u);
}

// Tokens the tokenizer never makes: only a whole token equal to a closer
// closes, and only a whole "USES" opens a clause.
TEST(SourceScanner, ComparesWholeTokens) {
  TestPc pc;
  std::vector<std::string_view> tokens = {"{",    "}}", "USES", "A", ";",
                                          "}",    "USES", "B",  ";", "USES;",
                                          "C",    ";"};
  ScanTokens("T.PAS", tokens);
  EXPECT_EQ(StoredUnits(), std::vector<std::string>{"B"});
}

// Openers without their closer, in large numbers: every one falls back and
// the clause after them is still found. (Their cost is measured by the
// adversarial benchmark.)
TEST(SourceScanner, ManyUnclosedOpenersAllFallBack) {
  TestPc pc(25, 80, size_t{1} << 26);
  constexpr size_t kCount = 400000;
  const std::vector<std::vector<std::string_view>> patterns = {
      {"{"}, {"(", "*"}, {"{", "$", "IFDEF", "}"}, {"{", "$", "IFOPT"}};
  for (const auto& pattern : patterns) {
    ResetUsageStore();
    std::vector<std::string_view> tokens;
    while (tokens.size() < kCount) {
      tokens.insert(tokens.end(), pattern.begin(), pattern.end());
    }
    tokens.push_back("USES");
    tokens.push_back("LAST");
    ScanTokens("T.PAS", tokens);
    EXPECT_TRUE(Stored("T.PAS", "LAST")) << pattern[0] << " ...";
  }
}

}  // namespace
