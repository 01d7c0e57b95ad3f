// The interrupt call, DecodeEntry and the lazy directory search on the
// scripted PC.
#include "dos/find_files.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "dos/interrupt.h"
#include "tests/test_pc.h"

namespace {

// Each word goes in low byte first, the order DecodeEntry reads: 9C40h is stored as 40h, 9Ch.
void SetSize(uint8_t* area, uint16_t low, uint16_t high) {
  area[pc::kAreaSizeOffset] = static_cast<uint8_t>(low & 0xFF);
  area[pc::kAreaSizeOffset + 1] = static_cast<uint8_t>(low >> 8);
  area[pc::kAreaSizeOffset + 2] = static_cast<uint8_t>(high & 0xFF);
  area[pc::kAreaSizeOffset + 3] = static_cast<uint8_t>(high >> 8);
}

// The size is low + 65536 * high, so 4464 and 1 give 70000. 9C40h is there because it lies above
// 7FFFh: read as a signed word it would be -25536, not 40000.
TEST(DecodeEntry, SizesAreUnsignedWords) {
  struct {
    uint16_t low, high;
    double size;
  } cases[] = {{4464, 1, 70000.0},
               {0x9C40, 0, 40000.0},
               {0xFFFF, 0, 65535.0},
               {0xFFFF, 0xFFFF, 4294967295.0},
               {0, 0, 0.0}};
  for (auto c : cases) {
    uint8_t area[kTransferAreaSize];
    std::memset(area, ' ', sizeof area);
    SetSize(area, c.low, c.high);
    // Nine bytes take the NUL along. DecodeEntry ends the name there; without it the blanks after
    // the name would be read as part of it.
    std::memcpy(area + pc::kAreaNameOffset, "MAIN.PAS", 9);
    DirEntry e = DecodeEntry(area);
    EXPECT_EQ(e.size, c.size);
    EXPECT_EQ(e.name, "MAIN.PAS");
  }
}

// The entry must own its name, as the next search step writes over the same area. A view into the
// area would read "BB.PAS" here.
TEST(DecodeEntry, NameStaysValidAfterTheAreaChanges) {
  uint8_t area[kTransferAreaSize];
  std::memset(area, ' ', sizeof area);
  std::memcpy(area + pc::kAreaNameOffset, "A.PAS", 6);
  DirEntry e = DecodeEntry(area);
  std::memcpy(area + pc::kAreaNameOffset, "BB.PAS", 7);
  EXPECT_EQ(e.name, "A.PAS");
}

// Collects names up to the first empty result. The search's `error` is dropped, so a failed search
// and one that matches nothing both give an empty list.
std::vector<std::string> Names(const std::string& mask) {
  std::vector<std::string> names;
  FindFiles files{mask, 0};
  while (auto e = files.Next()) names.push_back(e->name);
  return names;
}

TEST(FindFiles, YieldsMatchingNormalFilesInOrder) {
  TestPc pc;
  pc.AddFile("B.PAS", "b");
  pc.AddFile("A.PAS", "a");
  pc.AddFile("C.TXT", "c");
  pc.AddFile(".HIDDEN.PAS", "h");
  pc.AddFile("SUB.PAS", "");
  // The name fits the mask, so only its not being a regular file can keep it out of the results.
  pc.machine.files["SUB.PAS"].regular = false;
  pc.AddFile("src/M.PAS", "m");
  EXPECT_EQ(Names("*.PAS"), (std::vector<std::string>{"A.PAS", "B.PAS"}));
  EXPECT_EQ(Names("*.pas"), (std::vector<std::string>{"A.PAS", "B.PAS"}));
  EXPECT_EQ(Names("src/*.*"), (std::vector<std::string>{"M.PAS"}));
  EXPECT_TRUE(Names("*.XYZ").empty());
  EXPECT_TRUE(Names("nowhere/*.PAS").empty());
}

TEST(FindFiles, StaysEndedWithoutCallingDosAgain) {
  TestPc pc;
  pc.AddFile("A.PAS", "a");
  FindFiles files{"*.PAS", 0};
  ASSERT_TRUE(files.Next());
  EXPECT_FALSE(files.Next());
  // Counted after the search has ended, so that one more DOS call from either later Next() would
  // show.
  int searches = pc.machine.searches;
  EXPECT_FALSE(files.Next());
  EXPECT_FALSE(files.Next());
  EXPECT_EQ(pc.machine.searches, searches);
}

TEST(FindFiles, SearchIsLazy) {
  TestPc pc;
  pc.AddFile("A.PAS", "a");
  pc.AddFile("B.PAS", "b");
  FindFiles files{"*.PAS", 0};
  EXPECT_EQ(pc.machine.searches, 0);
  files.Next();
  // The second Next() is measured against this count, as a find next must add exactly one search.
  int after_first = pc.machine.searches;
  files.Next();
  EXPECT_EQ(pc.machine.searches, after_first + 1);
}

// Two separate records take CallInterruptWithFlags through its copying branch, so `in` keeps its
// values for the comparisons at the end.
TEST(CallInterrupt, PassesAndReturnsAllEightRegisters) {
  TestPc pc;
  reg in;
  in.ax = 0x0F00;
  in.bx = 0x1234;
  in.si = 7;
  in.di = 8;
  reg out;
  CallInterrupt(0x10, in, out);
  EXPECT_EQ(out.al(), 3);   // video mode
  EXPECT_EQ(out.ah(), 80);  // columns
  EXPECT_EQ(out.bh(), 0);   // page
  EXPECT_EQ(out.si, 7);
  EXPECT_EQ(out.di, 8);
  // A vector without a handler leaves the registers as they were.
  CallInterrupt(0x60, in, out);
  // `out` still held the video answer before this call, so equality shows that it was written anew
  // from `in`.
  EXPECT_EQ(out.ax, in.ax);
  EXPECT_EQ(out.bx, in.bx);
}

}  // namespace
