// Tests of the uses-clause extraction: the clause texts of whole files, the
// leading brace comments, the split at commas and the 9,900-character join.
#include "scan/uses_clause.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scan/classic_names.h"
#include "store/usage_store.h"
#include "str_list/tokenizer.h"
#include "tests/test_pc.h"

namespace {

// Each case is scanned as a file of its own; the store drops CRT and DOS.
std::vector<std::string> Recorded(std::string_view text) {
  return ScanAsFile(text);
}

// The pieces of a clause's text as the store keeps them.
std::vector<std::string> Split(std::string_view text) {
  ResetUsageStore();
  std::vector<std::string_view> pieces;
  SplitUnitNames(text, pieces);
  for (std::string_view piece : pieces) RecordUsage("T.PAS", piece);
  return StoredUnits();
}

struct ClauseCase {
  const char* text;
  std::vector<std::string> names;
};

class UsesClauseTable : public ::testing::TestWithParam<ClauseCase> {};

TEST_P(UsesClauseTable, RecordsTheNamesInOrder) {
  TestPc pc;
  EXPECT_EQ(Recorded(GetParam().text), GetParam().names)
      << "source: " << GetParam().text;
}

INSTANTIATE_TEST_SUITE_P(
    Clauses, UsesClauseTable,
    ::testing::Values(
        ClauseCase{"USES CRT, DOS, MYUNIT;", {"MYUNIT"}},
        ClauseCase{"USES A, {X} B;", {"A", "B"}},
        ClauseCase{"USES A {X}, B;", {"A{X}", "B"}},
        ClauseCase{"USES {$IFDEF D} A, {$ENDIF} B;", {"A", "B"}},
        ClauseCase{"USES (* X *) A;", {"(*X*)A"}},
        ClauseCase{"USES {X;Y} A;", {"A"}},
        ClauseCase{"USES A {X;Y}, B;", {"A{X"}},
        ClauseCase{"USES ;", {""}},
        ClauseCase{"USES A,;", {"A", ""}},
        ClauseCase{"USES A,,B;", {"A", "", "B"}},
        ClauseCase{"USES := 1;", {":=1"}},
        // Several leading comments; one without "}" stays in the text.
        ClauseCase{"USES {X} {Y} A;", {"A"}},
        ClauseCase{"USES { A, B;", {"{A", "B"}},
        // Blanks and line breaks leave no trace.
        ClauseCase{"USES MY\r\nUNIT, OTHER UNIT;", {"MYUNIT", "OTHERUNIT"}},
        ClauseCase{"USES", {""}},
        ClauseCase{"USES A, B C", {"A", "BC"}},
        // The clause ends at its ";", the rest is scanned again.
        ClauseCase{"USES A; USES B; 'USES C;'", {"A", "B"}},
        ClauseCase{"USES {C} A, B; X", {"A", "B"}},
        ClauseCase{"USES A B", {"AB"}}),
    [](const ::testing::TestParamInfo<ClauseCase>& case_info) {
      return CaseName(case_info.index, case_info.param.text);
    });

TEST(SplitUnitNames, WorksOnCharacters) {
  TestPc pc;
  using Names = std::vector<std::string>;
  EXPECT_EQ(Split("A,B"), (Names{"A", "B"}));
  EXPECT_EQ(Split(""), (Names{""}));
  EXPECT_EQ(Split(","), (Names{""}));  // two empty pieces, one record
  // A comment at the start of a piece is dropped, commas inside it too.
  EXPECT_EQ(Split("{A,B}C,D"), (Names{"C", "D"}));
  EXPECT_EQ(Split("{A}{B}C"), (Names{"C"}));
  EXPECT_EQ(Split("X,{A}"), (Names{"X", ""}));
  EXPECT_EQ(Split("X{A},Y"), (Names{"X{A}", "Y"}));
  // A "{" without a later "}" stays.
  EXPECT_EQ(Split("{A,B"), (Names{"{A", "B"}));
  EXPECT_EQ(Split("{A}{B,C"), (Names{"{B", "C"}));
  EXPECT_EQ(Split("{}X,{,Y}Z"), (Names{"X", "Z"}));
}

TEST(UsesClause, LongClauseKeepsTheFirst9900CharactersAndTheLastToken) {
  TestPc pc;
  std::string x(500, 'X'), y(500, 'Y');
  std::string text = "USES";
  for (int i = 0; i < 29; ++i) text += " " + x;
  text += " " + y + ";";
  std::vector<std::string> names = Recorded(text);
  ASSERT_EQ(names.size(), 1u);
  EXPECT_EQ(names[0], std::string(9900, 'X') + y);
}

TEST(SplitUnitNames, UnclosedBraceAtEveryPiece) {
  TestPc pc(25, 80, size_t{1} << 24);
  std::string text;
  for (int i = 0; i < 300000; ++i) text += "{,";
  text += "X";
  EXPECT_EQ(Split(text), (std::vector<std::string>{"{", "X"}));
}

}  // namespace
