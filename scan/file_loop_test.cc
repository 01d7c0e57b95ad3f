// The file loop on the scripted PC: the mask's directory, the sizes and
// the limit, the progress line, the key, and the working memory per file.
#include "scan/file_loop.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "driver/error_guard.h"
#include "runtime/console.h"
#include "runtime/errors.h"
#include "runtime/keyboard.h"
#include "runtime/memory.h"
#include "runtime/screen.h"
#include "scan/classic_reading.h"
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

// On a display seen only by rows (no terminal) the progress entries are
// held back and the last one drawn: the screen, its attributes and both
// cursors end as when each entry is drawn, over a row that held text of
// its own behind the entries, through a file that cannot be read, an
// early stop and an error, with far fewer cells put.
TEST(ScanFiles, HeldProgressEndsAsEveryEntryDrawn) {
  struct Case {
    const char* what;
    std::vector<std::string> names;  // sorted, as the search hands them
    bool modern = false;
    bool stop = false;               // a key, and may_stop says yes
    std::string unreadable;
    std::string too_long;  // a text that fills the read buffer: an error
  };
  std::string longest = std::string(50, 'L') + ".PAS";
  const std::vector<std::string> three = {"AAAAAAAAAAAAAAAAAAA.PAS", "B.PAS",
                                           "C.PAS"};
  const Case cases[] = {
      {"shorter after longer",
       {"AAAAAAAAAAAAAAAAAAA.PAS", "B.PAS", "CCCCCCCC.PAS", "D.PAS"}, false,
       false, "", ""},
      {"longer last", {"A.PAS", "BBBBBBBBBBBBBBBBBBBBBBBB.PAS"}, false, false,
       "", ""},
      {"cut to the row", {"A" + longest, "B.PAS", "C" + longest, "D.PAS"},
       false, false, "", ""},
      {"unreadable between", three, true, false, "B.PAS", ""},
      {"stopped", {"AAAAAAAAAAAAAAAAAAA.PAS", "B.PAS", "C.PAS", "D.PAS"},
       false, true, "", ""},
      {"an error", three, false, false, "", "B.PAS"},
  };
  for (const Case& c : cases) {
    struct Seen {
      std::vector<uint8_t> chars, attrs;
      int row, column, hardware_row, hardware_column;
      long cells;
      std::optional<RunError> error;
    };
    auto run = [&](bool by_rows) {
      TestPc pc(6, 60);
      pc.machine.display_seen_by_rows = by_rows;
      SetCursor(2, 0);
      WriteString(std::string(59, '#'));  // text behind the entries
      SetCursor(2, 3);
      for (const std::string& name : c.names) {
        pc.AddFile(name, name == c.too_long ? std::string(kReadBufferCap, 'x')
                                            : "uses U;");
      }
      if (!c.unreadable.empty()) {
        pc.machine.files[c.unreadable].unreadable = true;
      }
      if (c.stop) pc.machine.keys = {'k'};
      ScanRequest request = Classic("*.PAS");
      if (c.modern) request.reading = Reading::modern;
      long before = pc.machine.cells_put;
      Seen seen;
      seen.error = ErrorGuard([&] {
        // A stop at the last file but one: no closing newline blanks the
        // rest of the row.
        ScanFiles(request, [&] {
          return StoredPairs().size() + 1 == c.names.size();
        });
      });
      CursorPosition at = GetCursor();
      seen.cells = pc.machine.cells_put - before;
      seen.chars = pc.machine.cell_chars;
      seen.attrs = pc.machine.cell_attrs;
      seen.row = at.row;
      seen.column = at.column;
      seen.hardware_row = pc.machine.hardware_row;
      seen.hardware_column = pc.machine.hardware_column;
      return seen;
    };
    Seen drawn = run(false);
    Seen held = run(true);
    EXPECT_EQ(held.chars, drawn.chars) << c.what;
    EXPECT_EQ(held.attrs, drawn.attrs) << c.what;
    EXPECT_EQ(held.row, drawn.row) << c.what;
    EXPECT_EQ(held.column, drawn.column) << c.what;
    EXPECT_EQ(held.hardware_row, drawn.hardware_row) << c.what;
    EXPECT_EQ(held.hardware_column, drawn.hardware_column) << c.what;
    EXPECT_EQ(held.error.has_value(), drawn.error.has_value()) << c.what;
    EXPECT_LT(held.cells, drawn.cells) << c.what;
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
