// The screen device on the scripted PC: newline and scrolling, CR and tabs,
// wrapping, control bytes as cells, the cursor's bounds, RetraceSync and
// the display mode.
#include "runtime/screen.h"

#include <gtest/gtest.h>

#include <string>

#include "driver/error_guard.h"
#include "platform/pc_keys.h"
#include "runtime/console.h"
#include "runtime/devices.h"
#include "runtime/errors.h"
#include "runtime/keyboard.h"
#include "runtime/screen.h"
#include "tests/test_pc.h"

namespace {

// The LF blanks from the cursor to the row's end, so the "defgh" right of column 3 goes. At row 4,
// the last of five, the window scrolls and the cursor's row stays 4.
TEST(Screen, NewlineClearsRestOfLineAndScrollsAtBottom) {
  TestPc pc(5, 20);
  WriteString("abcdefgh");
  SetCursor(0, 3);
  WriteString("\n");
  EXPECT_EQ(pc.machine.Row(0), "abc");
  EXPECT_EQ(GetCursor().row, 1);
  EXPECT_EQ(GetCursor().column, 0);
  SetCursor(4, 0);
  WriteString("last");
  WriteString("\n");
  EXPECT_EQ(pc.machine.Row(3), "last");  // scrolled up by one row
  EXPECT_EQ(pc.machine.Row(4), "");
  EXPECT_EQ(GetCursor().row, 4);
  EXPECT_EQ(pc.machine.Row(0), "");  // row 1 moved up, empty
}

TEST(Screen, CarriageReturnIsDroppedAndTabsStopEveryEight) {
  TestPc pc(5, 40);
  WriteString("ab\rc");
  EXPECT_EQ(pc.machine.Row(0), "abc");
  // The blanks written are 8 - column % 8: five from column 3, one from 15, and a full eight from
  // 0 or 8, so a tab on a stop still moves on.
  struct {
    int from, to;
  } tabs[] = {{3, 8}, {8, 16}, {0, 8}, {15, 16}};
  for (auto t : tabs) {
    SetCursor(1, t.from);
    WriteString("\t");
    EXPECT_EQ(GetCursor().column, t.to) << t.from;
  }
}

// The 80th cell wraps at once, with the cursor at column 80, so the newline blanks nothing and the
// row of x's survives. An LF after a full row therefore leaves an empty row.
TEST(Screen, FullWidthLineWrapsOnceAndTabStopsAtTheEdge) {
  TestPc pc(5, 80);
  WriteString(std::string(80, 'x'));
  EXPECT_EQ(GetCursor().row, 1);
  EXPECT_EQ(GetCursor().column, 0);
  WriteString("\n");
  EXPECT_EQ(GetCursor().row, 2);
  // 76 % 8 is 4, so four blanks reach the edge, where the tab ends with one newline.
  SetCursor(3, 76);
  WriteString("\tz");
  EXPECT_EQ(pc.machine.Row(4), "z");  // the TAB filled 76..79, then wrapped
}

TEST(Screen, ControlBytesAreStoredAsCells) {
  TestPc pc(5, 20);
  WriteString("\x01\x1b\x07");
  EXPECT_EQ(pc.machine.Row(0), "\x01\x1b\x07");
}

TEST(Screen, SetCursorOutsideTheWindowRaises1001) {
  TestPc pc(5, 20);
  // Rows run 0 to 4 and columns 0 to 19, so each pair is just one step outside on one side.
  for (auto [r, c] : {std::pair{5, 0}, {0, 20}, {-1, 0}, {0, -1}}) {
    auto error = ErrorGuard([&] { SetCursor(r, c); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code, kErrorCursor);
  }
  SetCursor(4, 19);
  // Writing cells moves only the screen cursor; SetCursor also brings the hardware cursor along,
  // and only after the bounds check has passed.
  EXPECT_TRUE(pc.machine.hardware_cursor_visible);
  EXPECT_EQ(pc.machine.hardware_row, 4);
  EXPECT_EQ(pc.machine.hardware_column, 19);
}

TEST(Screen, ProgressEntryCoversThePreviousOne) {
  TestPc pc(5, 80);
  WriteString("Reading ");
  CursorPosition p = GetCursor();
  EXPECT_EQ(p.column, 8);
  WriteString("FIRST.PAS        100 bytes");
  // Moving the cursor erases nothing: the old entry vanishes only because both texts are 26
  // characters wide.
  SetCursor(p.row, p.column);
  WriteString("B.PAS             22 bytes");
  EXPECT_EQ(pc.machine.Row(0), "Reading B.PAS             22 bytes");
}

TEST(RetraceSync, TakesEffectOnlyOnAColourGraphicsAdapter) {
  struct Case {
    uint16_t equipment;
    bool vga, rom, in_effect;
  } cases[] = {
      {0x0020, false, false, true},   // CGA, 80x25 colour
      {0x0020, true, false, false},   // VGA answers the query
      {0x0020, false, true, false},   // adapter ROM present
      {0x0030, false, false, false},  // monochrome
      {0x0010, false, false, false},  // 40x25 colour
  };
  for (const Case& c : cases) {
    TestPc pc;
    pc.machine.adapter.equipment = c.equipment;
    pc.machine.adapter.vga_class = c.vga;
    pc.machine.adapter.rom_signature = c.rom;
    // ScreenStart decides whether RetraceSync is possible, so the adapter must be set up before
    // the start.
    ConsoleStart();
    SetRetraceSync(true);
    WriteString("ab");
    EXPECT_EQ(pc.machine.retrace_waits > 0, c.in_effect);
    // Interrupts go off once for each cell, hence 2 for "ab".
    EXPECT_EQ(pc.machine.interrupts_disabled, c.in_effect ? 2 : 0);
    EXPECT_EQ(pc.machine.Row(0), "ab");
  }
}

TEST(VideoMode, OtherModesSwitchToColourTextMonochromeStays) {
  struct Case {
    int mode;
    uint16_t equipment;
    bool switched;
  } cases[] = {{3, 0x20, false}, {1, 0x20, true}, {6, 0x20, true},
               {7, 0x30, false}, {2, 0x30, false}, {2, 0x20, true}};
  for (const Case& c : cases) {
    TestPc pc;
    pc.machine.adapter.video_mode = c.mode;
    pc.machine.adapter.equipment = c.equipment;
    // For mode 3 the mode reads 3 either way, so only this cell's survival shows that no mode set
    // was made.
    pc.machine.PutCell(0, 0, 'X', 7);
    ConsoleStart();
    EXPECT_EQ(pc.machine.adapter.video_mode, c.switched ? 3 : c.mode) << c.mode;
    // A mode set clears the display; it stays as it is otherwise.
    EXPECT_EQ(pc.machine.Row(0), c.switched ? "" : "X") << c.mode;
  }
}

}  // namespace
