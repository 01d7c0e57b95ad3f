// Tests of the classic report: the exact text of entries, their order, the
// wrap rule, and the early end on a waiting key.
#include "report/classic_report.h"

#include <gtest/gtest.h>

#include <string>

#include "store/usage_store.h"
#include "tests/test_pc.h"

namespace {

const std::string kIndent(22, ' ');

// "%-12 used by: " for `unit`.
std::string Prefix(const std::string& unit) {
  return unit + std::string(unit.size() < 12 ? 12 - unit.size() : 0, ' ') +
         " used by: ";
}

// The report's text as the form hands it to its sink (standard output's
// device turns each LF into CR LF).
std::string Report() {
  return WrittenBy(WriteClassicReport, Reading::classic).text;
}

TEST(ClassicReport, EmptyStoreWritesNothing) {
  TestPc pc;
  EXPECT_EQ(Report(), "");
}

TEST(ClassicReport, SinglePairGivesOneLine) {
  TestPc pc;
  RecordUsage("MAIN.PAS", "MYUNIT");
  EXPECT_EQ(Report(), "MYUNIT       used by: MAIN.PAS \n");
}

TEST(ClassicReport, ListsUnitsAndFilesInAscendingByteOrderOnce) {
  TestPc pc;
  RecordUsage("B.PAS", "ZETA");
  RecordUsage("C.PAS", "A_");
  RecordUsage("A.PAS", "ZETA");
  RecordUsage("B.PAS", "A1");
  RecordUsage("A.PAS", "AB");
  RecordUsage("A.PAS", "A");
  RecordUsage("C.PAS", "ZETA");
  RecordUsage("A.PAS", "\x8E" "X");
  RecordUsage("AB.PAS", "A");
  RecordUsage("A_.PAS", "A");
  RecordUsage("A1.PAS", "A");
  EXPECT_EQ(Report(), Prefix("A") + "A.PAS A1.PAS AB.PAS A_.PAS \n" +
                            Prefix("A1") + "B.PAS \n" + Prefix("AB") +
                            "A.PAS \n" + Prefix("A_") + "C.PAS \n" +
                            Prefix("ZETA") + "A.PAS B.PAS C.PAS \n" +
                            Prefix("\x8EX") + "A.PAS \n");
}

// Files that each come once but not in byte order are still sorted.
TEST(ClassicReport, SortsFilesThatCameOnceEachOutOfOrder) {
  TestPc pc;
  RecordUsage("\x8E.PAS", "U");
  RecordUsage("B.PAS", "U");
  RecordUsage("A_.PAS", "U");
  RecordUsage("AB.PAS", "U");
  EXPECT_EQ(Report(), Prefix("U") + "AB.PAS A_.PAS B.PAS \x8E.PAS \n");
}

TEST(ClassicReport, TwelveByteNamesGoFourToALine) {
  TestPc pc;
  for (int i = 9; i >= 1; --i) {
    RecordUsage("FILE000" + std::to_string(i) + ".PAS", "U");
  }
  EXPECT_EQ(Report(),
            "U            used by: FILE0001.PAS FILE0002.PAS FILE0003.PAS "
            "FILE0004.PAS \n" +
                kIndent +
                "FILE0005.PAS FILE0006.PAS FILE0007.PAS FILE0008.PAS \n" +
                kIndent + "FILE0009.PAS \n");
}

TEST(ClassicReport, LongUnitNameLengthensOnlyTheFirstLine) {
  TestPc pc;
  std::string unit = "AVERYLONGUNITNAME_X";  // 19 bytes
  for (int i = 1; i <= 5; ++i) {
    RecordUsage("FILE000" + std::to_string(i) + ".PAS", unit);
  }
  std::string first = unit +
                      " used by: FILE0001.PAS FILE0002.PAS FILE0003.PAS "
                      "FILE0004.PAS ";
  EXPECT_EQ(Report(), first + "\n" + kIndent + "FILE0005.PAS \n");
}

TEST(ClassicReport, EmptyUnitNameComesFirst) {
  TestPc pc;
  RecordUsage("A.PAS", "B");
  RecordUsage("A.PAS", "");
  EXPECT_EQ(Report(),
            "             used by: A.PAS \n"
            "B            used by: A.PAS \n");
}

TEST(ClassicReport, NamesThatDoNotFitGoOnTheNextLineAnyway) {
  TestPc pc;
  std::string n55(51, 'N'), n56(52, 'M'), huge(70, 'H');
  n55 += ".PAS";  // 55 bytes: 23 + 55 + 1 = 79 still fits
  n56 += ".PAS";  // 56 bytes: wraps even as the first name
  huge += ".PAS";
  RecordUsage(n55, "A");
  RecordUsage(n56, "B");
  RecordUsage(huge, "C");
  RecordUsage("X.PAS", "C");
  EXPECT_EQ(Report(),
            Prefix("A") + n55 + " \n" + Prefix("B") + "\n" + kIndent +
                n56 + " \n" + Prefix("C") + "\n" + kIndent + huge +
                " \n" + kIndent + "X.PAS \n");
}

// A long list, then shorter ones: each entry's text is its own (nothing
// of a longer list before it shows through), and a terminal's sink, which
// lays the names out one by one, gets the same text.
TEST(ClassicReport, ShorterListsAfterALongOneAreTheirOwnOnEverySink) {
  TestPc pc;
  std::string want = Prefix("LONG");
  long long column = 23;
  for (int i = 0; i < 30; ++i) {
    std::string file = "F" + std::to_string(1000 + i) + ".PAS";
    RecordUsage(file, "LONG");
    if (column + 10 >= 80) {
      want += "\n" + kIndent;
      column = 23;
    }
    want += file + " ";
    column += 10;
  }
  want += "\n";
  RecordUsage("F1000.PAS", "MID");
  RecordUsage("F1001.PAS", "MID");
  RecordUsage("Z.PAS", "ONE");
  want += Prefix("MID") + "F1000.PAS F1001.PAS \n" + Prefix("ONE") +
          "Z.PAS \n";
  EXPECT_EQ(Report(), want);
  FormText terminal =
      WrittenBy(WriteClassicReport, Reading::classic, false, true);
  EXPECT_EQ(terminal.text, want);
  EXPECT_TRUE(terminal.names_apart.empty());
}

TEST(ClassicReport, AWaitingKeyLetsOnlyTheFirstEntryBeWritten) {
  TestPc pc;
  RecordUsage("A.PAS", "ONE");
  RecordUsage("A.PAS", "TWO");
  RecordUsage("A.PAS", "THREE");
  FormText cut = WrittenBy(WriteClassicReport, Reading::classic, true);
  EXPECT_EQ(cut.text, "ONE          used by: A.PAS \n");
  EXPECT_EQ(cut.asked, 1);
  EXPECT_EQ(WrittenBy(WriteClassicReport, Reading::classic).asked, 3);
}

TEST(ClassicReport, ReadsTheStoreOnly) {
  TestPc pc;
  RecordUsage("A.PAS", "U");
  RecordUsage("B.PAS", "V");
  std::string once = Report();
  EXPECT_EQ(Report(), once);
  EXPECT_EQ(StoredPairs().size(), 2u);
}

}  // namespace
