// Tests of the report: the exact bytes of entries, their order, the wrap
// rule, the early end on a waiting key, and the BIOS queries.
#include "report/report_writer.h"

#include <gtest/gtest.h>

#include <string>

#include "report/usage_store.h"
#include "runtime/devices.h"
#include "runtime/keyboard.h"
#include "runtime/screen.h"
#include "tests/test_pc.h"

namespace {

// Compares the report byte for byte with what the store should give. A test makes a TestPc, fills
// the store through RecordUsage, and calls Report, which runs WriteReport with standard output
// selected and returns the bytes that arrived there. Prefix and kIndent rebuild the fixed parts of
// the lines: 12 columns of name and 10 of " used by: " make the 22 blanks of a continuation line.
const std::string kIndent(22, ' ');

// "%-12 used by: " for `unit`.
std::string Prefix(const std::string& unit) {
  // The size is tested first because 12 - size is unsigned: for a 19-byte name it would wrap round
  // to a huge count of blanks.
  return unit + std::string(unit.size() < 12 ? 12 - unit.size() : 0, ' ') +
         " used by: ";
}

// The report as it reaches standard output (line ends as CR LF).
std::string Report(TestPc& pc) {
  SelectOutput(Device::stdout_);
  WriteReport();
  // Flushed before the bytes are read, so that output still held back is not missed.
  FlushOutput(Device::stdout_);
  return pc.machine.stdout_bytes;
}

TEST(WriteReport, EmptyStoreWritesNothing) {
  TestPc pc;
  EXPECT_EQ(Report(pc), "");
}

TEST(WriteReport, SinglePairGivesOneLine) {
  TestPc pc;
  RecordUsage("MAIN.PAS", "MYUNIT");
  EXPECT_EQ(Report(pc), "MYUNIT       used by: MAIN.PAS \r\n");
}

TEST(WriteReport, ListsUnitsAndFilesInAscendingByteOrderOnce) {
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
  // Bytes decide, not letters: '.' (0x2E) < '1' (0x31) < 'B' (0x42) < '_' (0x5F), and 0x8E comes
  // last because bytes compare as unsigned.
  EXPECT_EQ(Report(pc), Prefix("A") + "A.PAS A1.PAS AB.PAS A_.PAS \r\n" +
                            Prefix("A1") + "B.PAS \r\n" + Prefix("AB") +
                            "A.PAS \r\n" + Prefix("A_") + "C.PAS \r\n" +
                            Prefix("ZETA") + "A.PAS B.PAS C.PAS \r\n" +
                            Prefix("\x8EX") + "A.PAS \r\n");
}

// Files that each come once but not in byte order are still sorted.
TEST(WriteReport, SortsFilesThatCameOnceEachOutOfOrder) {
  TestPc pc;
  RecordUsage("\x8E.PAS", "U");
  RecordUsage("B.PAS", "U");
  RecordUsage("A_.PAS", "U");
  RecordUsage("AB.PAS", "U");
  EXPECT_EQ(Report(pc), Prefix("U") + "AB.PAS A_.PAS B.PAS \x8E.PAS \r\n");
}

TEST(WriteReport, TwelveByteNamesGoFourToALine) {
  TestPc pc;
  for (int i = 9; i >= 1; --i) {
    RecordUsage("FILE000" + std::to_string(i) + ".PAS", "U");
  }
  // Four names of 12 bytes and a blank bring the line to column 75; a fifth would need 75 + 12 + 1
  // = 88, past 79.
  EXPECT_EQ(Report(pc),
            "U            used by: FILE0001.PAS FILE0002.PAS FILE0003.PAS "
            "FILE0004.PAS \r\n" +
                kIndent +
                "FILE0005.PAS FILE0006.PAS FILE0007.PAS FILE0008.PAS \r\n" +
                kIndent + "FILE0009.PAS \r\n");
}

TEST(WriteReport, LongUnitNameLengthensOnlyTheFirstLine) {
  TestPc pc;
  std::string unit = "AVERYLONGUNITNAME_X";  // 19 bytes
  for (int i = 1; i <= 5; ++i) {
    RecordUsage("FILE000" + std::to_string(i) + ".PAS", unit);
  }
  std::string first = unit +
                      " used by: FILE0001.PAS FILE0002.PAS FILE0003.PAS "
                      "FILE0004.PAS ";
  // The first line runs to 19 + 10 + 4 * 13 = 81 columns, yet breaks after the fourth file as for
  // a short name: the excess of the unit name does not count towards the wrap.
  EXPECT_EQ(Report(pc), first + "\r\n" + kIndent + "FILE0005.PAS \r\n");
}

TEST(WriteReport, EmptyUnitNameComesFirst) {
  TestPc pc;
  RecordUsage("A.PAS", "B");
  RecordUsage("A.PAS", "");
  EXPECT_EQ(Report(pc),
            "             used by: A.PAS \r\n"
            "B            used by: A.PAS \r\n");
}

TEST(WriteReport, NamesThatDoNotFitGoOnTheNextLineAnyway) {
  TestPc pc;
  std::string n55(51, 'N'), n56(52, 'M'), huge(70, 'H');
  n55 += ".PAS";  // 55 bytes: 23 + 55 + 1 = 79 still fits
  n56 += ".PAS";  // 56 bytes: wraps even as the first name
  huge += ".PAS";
  RecordUsage(n55, "A");
  RecordUsage(n56, "B");
  RecordUsage(huge, "C");
  RecordUsage("X.PAS", "C");
  // For B, 23 + 56 + 1 = 80 is one too many, so the line breaks right after the prefix. The name
  // fits no better below but is written there, with no second break.
  EXPECT_EQ(Report(pc),
            Prefix("A") + n55 + " \r\n" + Prefix("B") + "\r\n" + kIndent +
                n56 + " \r\n" + Prefix("C") + "\r\n" + kIndent + huge +
                " \r\n" + kIndent + "X.PAS \r\n");
}

TEST(WriteReport, AWaitingKeyLetsOnlyTheFirstEntryBeWritten) {
  TestPc pc;
  RecordUsage("A.PAS", "ONE");
  RecordUsage("A.PAS", "TWO");
  RecordUsage("A.PAS", "THREE");
  pc.machine.keys.push_back('x');
  // The key was waiting before the report began, and still one whole entry comes out; ONE is first
  // in byte order.
  EXPECT_EQ(Report(pc), "ONE          used by: A.PAS \r\n");
  EXPECT_TRUE(KeyPressed());  // the key is left waiting
}

TEST(WriteReport, ReadsTheStoreOnly) {
  TestPc pc;
  RecordUsage("A.PAS", "U");
  RecordUsage("B.PAS", "V");
  std::string once = Report(pc);
  pc.machine.stdout_bytes.clear();
  EXPECT_EQ(Report(pc), once);
  EXPECT_EQ(StoredPairs().size(), 2u);
}

}  // namespace
