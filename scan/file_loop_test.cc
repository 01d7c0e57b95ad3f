// The file loop on the scripted PC: the mask's directory, the sizes and
// the limit, the progress line, the key, and the working memory per file.
#include "scan/file_loop.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "driver/error_guard.h"
#include "runtime/errors.h"
#include "runtime/keyboard.h"
#include "runtime/memory.h"
#include "runtime/screen.h"
#include "store/usage_store.h"
#include "tests/test_pc.h"

namespace {

// The classic reading of one mask, as the program's command line gives it.
ScanRequest Classic(std::string mask) {
  ScanRequest request;
  request.masks = {std::move(mask)};
  return request;
}

TEST(ScanFiles, NoMatchWritesReadingAndTheNewline) {
  TestPc pc;
  ScanFiles(Classic("*.PAS"), [] { return false; });
  EXPECT_EQ(pc.machine.Row(0), "Reading");
  EXPECT_EQ(GetCursor().row, 1);
}

TEST(ScanFiles, LargeFilesAreNeitherShownNorOpened) {
  TestPc pc;
  pc.AddFile("A.PAS", "uses A1;");
  pc.AddFile("B.PAS", "uses B1;");
  pc.machine.files["B.PAS"].reported_size = 65536;
  pc.machine.files["B.PAS"].vanished = true;  // opening it would fail
  pc.AddFile("C.PAS", "");
  ScanFiles(Classic("*.PAS"), [] { return false; });
  EXPECT_EQ(pc.machine.Row(0), "Reading C.PAS               0 bytes");
  EXPECT_TRUE(Stored("A.PAS", "A1"));
}

TEST(ScanFiles, SizesDecodeAsUnsignedWords) {
  TestPc pc;
  pc.AddFile("A.PAS", "");
  pc.machine.files["A.PAS"].reported_size = 40000;
  ScanFiles(Classic("*.PAS"), [] { return false; });
  EXPECT_EQ(pc.machine.Row(0), "Reading A.PAS           40000 bytes");
}

TEST(ScanFiles, ProgressStaysOnOneRowWhateverTheNameLength) {
  TestPc pc(5, 40);
  SetCursor(4, 0);  // the bottom row: a wrap would scroll
  std::string longer(60, 'L');
  pc.AddFile(longer + ".PAS", "");
  pc.AddFile("S.PAS", "");
  pc.AddFile(std::string("M").append(20, 'm').append(".PAS"), "");
  ScanFiles(Classic("*.PAS"), [] { return true; });
  // Sorted: L..., M..., S.PAS; the last shown is S.PAS, and nothing of the
  // longer entries before it is left.
  EXPECT_EQ(pc.machine.Row(4), "");  // the closing newline scrolled once
  EXPECT_EQ(pc.machine.Row(3), "Reading S.PAS               0 bytes");
  EXPECT_EQ(pc.machine.Row(2), "");
}

// Also a name longer than the formatter takes of a string, as the path of
// a file deep in a tree is.
TEST(ScanFiles, LongNameIsShortenedInItsMiddle) {
  std::string deep;
  for (int i = 0; i < 5000; ++i) deep += "d/";
  for (std::string name : {std::string(30, 'a') + "Z.PAS", deep + "Z.PAS"}) {
    TestPc pc(5, 40);
    pc.AddFile(name, "");
    ScanRequest request = Classic("*.PAS");
    request.recursive = true;
    ScanFiles(request, [] { return false; });
    std::string row = pc.machine.Row(0);
    EXPECT_LE(row.size(), 39u);
    EXPECT_NE(row.find('~'), std::string::npos);
    EXPECT_EQ(row.substr(row.size() - 20), "Z.PAS        0 bytes");
  }
}

TEST(ScanFiles, KeyStopsOnlyOnceMayStopSaysYes) {
  TestPc pc;
  pc.AddFile("A.PAS", "");
  pc.AddFile("B.PAS", "uses X;");
  pc.AddFile("C.PAS", "uses Y;");
  pc.machine.keys = {'k'};
  ScanFiles(Classic("*.PAS"), [] { return !StoredPairs().empty(); });
  EXPECT_TRUE(Stored("B.PAS", "X"));
  EXPECT_FALSE(Stored("C.PAS", "Y"));
  EXPECT_EQ(GetCursor().row, 0);  // no newline after an early return
  EXPECT_TRUE(KeyPressed());      // the key is still waiting
}

TEST(ScanFiles, BareNameIsRecordedWhateverTheDirectory) {
  TestPc pc;
  pc.AddFile("src/MAIN.PAS", "uses Lib;");
  ScanFiles(Classic("src/*.PAS"), [] { return false; });
  EXPECT_TRUE(Stored("MAIN.PAS", "LIB"));
}

// With workers the search tells no sizes: a file gone between its
// directory's listing and its worker's open has none, shows 0 bytes, and
// is reported in its turn as one that cannot be read; the files around it
// are read as ever.
TEST(ScanFiles, AFileGoneSinceItsListingIsReportedInItsTurn) {
  TestPc pc;
  pc.machine.read_ahead_workers = 2;
  pc.AddFile("A.PAS", "uses X;");
  pc.AddFile("B.PAS", "uses Lost;");
  pc.machine.files["B.PAS"].gone_after_listing = true;
  pc.AddFile("C.PAS", "uses Y;");
  ScanRequest request = Classic("*.PAS");
  request.reading = Reading::modern;
  ScanResult result = ScanFiles(request, [] { return false; });
  EXPECT_EQ(result.unreadable, 1u);
  EXPECT_EQ(pc.machine.Row(0), "Reading B.PAS               0 bytes");
  EXPECT_EQ(pc.machine.Row(1),
            "unitxref: cannot read B.PAS: No such file or directory");
  EXPECT_EQ(pc.machine.Row(2), "Reading C.PAS               7 bytes");
  // (Stored under the modern reading's key: the kind, the name folded.)
  EXPECT_TRUE(Stored("A.PAS", "ux"));
  EXPECT_TRUE(Stored("C.PAS", "uy"));
  EXPECT_FALSE(Stored("B.PAS", "ulost"));
}

// The working area is back where the scan began after every file: with a
// key waiting, the scan asks whether it may stop after each one.
TEST(ScanFiles, WorkingMemoryIsGivenBackAfterEveryFile) {
  for (size_t workers : {0, 3}) {
    TestPc pc;
    pc.machine.read_ahead_workers = workers;
    for (int i = 0; i < 200; ++i) {
      char name[16];
      std::snprintf(name, sizeof name, "F%d.PAS", 1000 + i);
      pc.AddFile(name,
                 "unit U; interface uses A" + std::to_string(i) +
                     ", B, C; {$I X.INC} implementation end.");
    }
    pc.machine.keys = {'k'};
    size_t before = WorkMark();
    std::vector<size_t> marks;
    ScanFiles(Classic("*.PAS"), [&] {
      marks.push_back(WorkMark());
      return false;
    });
    EXPECT_EQ(marks, std::vector<size_t>(200, before)) << workers;
    EXPECT_EQ(WorkMark(), before);
  }
}

}  // namespace
