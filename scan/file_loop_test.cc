// The file loop on the scripted PC: the mask's directory, the whole-file
// read with its line-end conversion and limits, the progress line and the
// working memory per file.
#include "scan/file_loop.h"
#include "scan/text_file.h"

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

std::string Read(TestPc& pc, const std::string& content) {
  pc.AddFile("F.PAS", content);
  return std::string(ReadTextFile("F.PAS"));
}

TEST(ReadTextFile, ConvertsLineEndsAndCutsAtCtrlZAndNul) {
  struct {
    std::string content, text;
  } cases[] = {
      {"a\r\nb\r\n", "a\nb\n"},
      {"a\rb", "a b"},
      {"ab\r", "ab "},
      {"a\r\r\nb", "a \nb"},
      {"a\x1a" "b\r\n", "a"},
      {std::string("a\0b", 3), "a"},
      {"", ""},
      {"x\tY\x01", "x\tY\x01"},
  };
  for (const auto& c : cases) {
    TestPc pc;
    EXPECT_EQ(Read(pc, c.content), c.text);
  }
}

TEST(ReadTextFile, TextFillingTheBufferIs1026) {
  struct {
    std::string content;
    bool fits;
  } cases[] = {
      {std::string(65359, 'a'), true},
      {std::string(65360, 'a'), false},
      {std::string(65535, '\n'), false},
      {std::string(65358, 'a') + "\r\n", true},
      {std::string(65359, 'a') + "\r\n", false},  // converts to 65,360
      {std::string(65359, 'a') + "\x1a" + std::string(175, 'b'), true},
  };
  for (const auto& c : cases) {
    TestPc pc;
    auto error = ErrorGuard([&] { Read(pc, c.content); });
    EXPECT_EQ(!error, c.fits) << c.content.size();
    if (error) {
      EXPECT_EQ(error->code, kErrorTextTooLong);
    }
  }
  // Each CR LF pair leaves room for one more byte of the file.
  TestPc pc;
  std::string content;
  for (int i = 0; i < 176; ++i) content += "\r\n";
  content += std::string(65535 - content.size(), 'c');
  EXPECT_EQ(Read(pc, content).size(), 65359u);
}

TEST(ReadTextFile, SmallMemoryShrinksTheBuffer) {
  TestPc pc(25, 80, 1 << 22);
  pc.AddFile("F.PAS", std::string(5000, 'a'));
  WorkAllocate(WorkFree() - 4000, 1);  // leave 4,000 bytes
  auto error = ErrorGuard([&] { ReadTextFile("F.PAS"); });
  ASSERT_TRUE(error);
  EXPECT_EQ(error->code, kErrorTextTooLong);
}

TEST(ReadTextFile, MissingOrUnreadableFileIs1027) {
  TestPc pc;
  pc.AddFile("LOCKED.PAS", "x");
  pc.machine.files["LOCKED.PAS"].unreadable = true;
  for (const char* path : {"NONE.PAS", "LOCKED.PAS"}) {
    auto error = ErrorGuard([&] { ReadTextFile(path); });
    ASSERT_TRUE(error) << path;
    EXPECT_EQ(error->code, kErrorCannotOpen);
  }
}

TEST(ReadTextFile, FailedReadWithoutKeyboardEndsTheText) {
  TestPc pc;
  pc.machine.keyboard = false;
  pc.AddFile("F.PAS", "uses X;");
  pc.machine.files["F.PAS"].read_errors = 1;
  EXPECT_EQ(ReadTextFile("F.PAS"), "");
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

TEST(ScanFiles, LongNameIsShortenedInItsMiddle) {
  TestPc pc(5, 40);
  pc.AddFile(std::string(30, 'a') + "Z.PAS", "");
  ScanFiles(Classic("*.PAS"), [] { return false; });
  std::string row = pc.machine.Row(0);
  EXPECT_LE(row.size(), 39u);
  EXPECT_NE(row.find('~'), std::string::npos);
  EXPECT_EQ(row.substr(row.size() - 20), "Z.PAS        0 bytes");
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
