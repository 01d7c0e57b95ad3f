// The screen device, stdout's translation, the cursor, polling with the
// TypeAheadRing, Ctrl-S, Alt-P, the full-ring beep and RetraceSync, on the
// scripted PC.
#include "runtime/console.h"

#include <gtest/gtest.h>

#include <string>

#include "driver/failure.h"
#include "platform/pc_keys.h"
#include "runtime/errors.h"
#include "tests/test_pc.h"

namespace {

// Drives the console through its public calls on a scripted machine and checks what reached the
// display, standard output, the bell and the key queue. The calls take no machine as an argument,
// so a TestPc has to exist before the first of them. Keys, faults and adapter data are put into
// its machine first, and the next write, flush or poll meets them. Errors are caught with
// ErrorGuard, and bytes for standard output are compared after a flush, since they are buffered.
TEST(Screen, NewlineClearsRestOfLineAndScrollsAtBottom) {
  TestPc pc(5, 20);
  WriteString("abcdefgh");
  SetCursor(0, 3);
  // Written at column 3, the line end clears from there on, which leaves "abc" of the eight
  // letters.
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

// A TAB goes to the next multiple of eight and always moves: from 3 to 8, but from 8 on to 16, and
// from 15 by a single column.
TEST(Screen, CarriageReturnIsDroppedAndTabsStopEveryEight) {
  TestPc pc(5, 40);
  WriteString("ab\rc");
  EXPECT_EQ(pc.machine.Row(0), "abc");
  struct {
    int from, to;
  } tabs[] = {{3, 8}, {8, 16}, {0, 8}, {15, 16}};
  for (auto t : tabs) {
    SetCursor(1, t.from);
    WriteString("\t");
    EXPECT_EQ(GetCursor().column, t.to) << t.from;
  }
}

TEST(Screen, FullWidthLineWrapsOnceAndTabStopsAtTheEdge) {
  TestPc pc(5, 80);
  WriteString(std::string(80, 'x'));
  // The 80th character has already moved the cursor to row 1, so the line end that follows moves
  // it by one row more, to row 2, and not by two.
  EXPECT_EQ(GetCursor().row, 1);
  EXPECT_EQ(GetCursor().column, 0);
  WriteString("\n");
  EXPECT_EQ(GetCursor().row, 2);
  SetCursor(3, 76);
  WriteString("\tz");
  EXPECT_EQ(pc.machine.Row(4), "z");  // the TAB filled 76..79, then wrapped
}

// Escape and bell have no effect of their own on the screen; they fill cells like letters.
TEST(Screen, ControlBytesAreStoredAsCells) {
  TestPc pc(5, 20);
  WriteString("\x01\x1b\x07");
  EXPECT_EQ(pc.machine.Row(0), "\x01\x1b\x07");
}

TEST(Screen, SetCursorOutsideTheWindowRaises1001) {
  TestPc pc(5, 20);
  // The window has rows 0 to 4 and columns 0 to 19, and each pair lies one step outside on one
  // side.
  for (auto [r, c] : {std::pair{5, 0}, {0, 20}, {-1, 0}, {0, -1}}) {
    auto error = ErrorGuard([&] { SetCursor(r, c); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code, kErrorCursor);
  }
  // The last cell is still allowed. SetCursor also shows the hardware cursor and moves it along.
  SetCursor(4, 19);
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
  SetCursor(p.row, p.column);
  // Nothing is cleared between the two entries; the blanks that pad the shorter name are what
  // covers the longer one.
  WriteString("B.PAS             22 bytes");
  EXPECT_EQ(pc.machine.Row(0), "Reading B.PAS             22 bytes");
}

TEST(Stdout, TranslatesLineEndsAndCarriageReturns) {
  TestPc pc;
  SelectOutput(Device::stdout_);
  WriteString("a\rb\nc");
  WriteNewline();
  FlushOutput(Device::stdout_);
  // On standard output a CR becomes a blank and a line end becomes CR LF, while on the screen a CR
  // is dropped.
  EXPECT_EQ(pc.machine.stdout_bytes, "a b\r\nc\r\n");
  EXPECT_EQ(pc.machine.Row(0), "");  // nothing on the display
}

// Line ends at every position of strings of every short length (the
// translation looks at eight bytes at a time), and a stream of several
// buffers' worth written in pieces of many sizes, so that line ends fall
// on and around every point where the buffer is handed over.
TEST(Stdout, TranslatesLineEndsAtEveryPositionAndAcrossHandovers) {
  TestPc pc;
  SelectOutput(Device::stdout_);
  std::string all;
  for (size_t n = 1; n <= 24; ++n) {
    for (size_t at = 0; at < n; ++at) {
      for (char special : {'\n', '\r'}) {
        std::string text(n, 'x');
        text[at] = special;
        // The other special character goes to the mirrored place, so both occur in one string. The
        // high byte is set last and replaces whatever stood first: n = 4 and at = 1 with a line
        // end give 0x84, LF, CR, x.
        text[n - 1 - at] = special == '\n' ? '\r' : '\n';
        text[0] = static_cast<char>(0x80 + n);  // high bytes pass as they are
        WriteString(text);
        all += text;
      }
    }
  }
  // The fixed seed makes the same stream in every run. Pieces have 0 to 60 bytes, so 4000 of them
  // come to about 120,000, with a line end in place of roughly one byte in nine.
  uint32_t seed = 12345;
  for (int piece = 0; piece < 4000; ++piece) {
    seed = seed * 1103515245 + 12345;
    std::string text((seed >> 16) % 61, static_cast<char>('a' + piece % 26));
    for (char& c : text) {
      seed = seed * 1103515245 + 12345;
      if ((seed >> 16) % 9 == 0) c = '\n';
    }
    WriteString(text);
    all += text;
  }
  FlushOutput(Device::stdout_);
  // The sizes are compared first, and the contents only as a truth value, so that a failure does
  // not print both streams.
  ASSERT_EQ(pc.machine.stdout_bytes.size(), StdoutTranslation(all).size());
  EXPECT_TRUE(pc.machine.stdout_bytes == StdoutTranslation(all));
}

TEST(Stdout, FailedOrShortWriteRaises2001) {
  for (int variant = 0; variant < 3; ++variant) {
    TestPc pc;
    if (variant == 0) pc.machine.stdout_capacity = 3;
    if (variant == 1) pc.machine.stdout_short_write = true;
    if (variant == 2) pc.machine.keyboard = false, pc.machine.stdout_write_errors = 1;
    SelectOutput(Device::stdout_);
    // The flush belongs inside the guard, because buffered text may meet the failure only when it
    // is handed over. In the first variant the five bytes exceed a capacity of three.
    auto error = ErrorGuard([&] {
      WriteString("hello");
      FlushOutput(Device::stdout_);
    });
    ASSERT_TRUE(error) << variant;
    EXPECT_EQ(error->code, kErrorWriteFailed);
  }
}

TEST(Stdout, SelectShowsTheHardwareCursorAtTheScreenCursor) {
  TestPc pc;
  WriteString("abc");
  EXPECT_FALSE(pc.machine.hardware_cursor_visible);
  // Choosing standard output brings the hardware cursor to where the screen text ended, column 3
  // after "abc".
  SelectOutput(Device::stdout_);
  EXPECT_TRUE(pc.machine.hardware_cursor_visible);
  EXPECT_EQ(pc.machine.hardware_column, 3);
  auto error = ErrorGuard([] { SelectOutput(Device::keyboard); });
  ASSERT_TRUE(error);
  EXPECT_EQ(error->code, kErrorNotWritable);
}

TEST(Keyboard, KeyStaysWaitingAndExtendedKeysTakeTwoSlots) {
  TestPc pc;
  EXPECT_FALSE(KeyPressed());
  pc.machine.keys = {'a', 0x4B00};
  // Asking twice shows that KeyPressed leaves the key waiting. An extended key is taken whole by
  // one TakeKey, though it fills two slots of the ring.
  EXPECT_TRUE(KeyPressed());
  EXPECT_TRUE(KeyPressed());
  EXPECT_EQ(TakeKey(), 'a');
  EXPECT_EQ(TakeKey(), 0x4B00);
  EXPECT_FALSE(KeyPressed());
}

TEST(Keyboard, CtrlSPausesAndTheResumingKeyIsDiscarded) {
  TestPc pc;
  // The first key pauses and the second only ends the pause, so one poll uses up both and reports
  // no key.
  pc.machine.keys = {0x1F13, 'x'};
  EXPECT_FALSE(KeyPressed());
  EXPECT_TRUE(pc.machine.keys.empty());
  EXPECT_FALSE(pc.machine.hardware_cursor_visible);
}

// In line input a poll leaves the keys with the machine: all 201 are still there after the write,
// and no bell sounds although they are more than the ring's 128 slots. Ctrl-S then arrives as the
// plain character 0x13.
TEST(Keyboard, LineInputTakesCtrlSAsAKeyAndLeavesKeysInTheBuffer) {
  TestPc pc;
  SetLineInput(true);
  for (int i = 0; i < 200; ++i) pc.machine.keys.push_back('k');
  pc.machine.keys.push_back(0x1F13);
  WriteString("redraw");  // polls
  EXPECT_EQ(pc.machine.keys.size(), 201u);
  EXPECT_EQ(pc.machine.bells, 0);
  for (int i = 0; i < 200; ++i) ASSERT_EQ(TakeKey(), 'k');
  EXPECT_EQ(TakeKey(), 0x13);
  SetLineInput(false);
}

TEST(Keyboard, AltPIsSwallowed) {
  TestPc pc;
  pc.machine.keys = {0x1900};
  EXPECT_FALSE(KeyPressed());
}

TEST(Keyboard, FullRingBeepsOnTheTerminalAndDropsTheRest) {
  TestPc pc;
  // The ring takes 128 of the 130 keys. The last two are dropped with a single beep, yet they too
  // are gone from the machine.
  for (int i = 0; i < 130; ++i) pc.machine.keys.push_back('k');
  EXPECT_TRUE(KeyPressed());
  EXPECT_EQ(pc.machine.bells, 1);
  EXPECT_TRUE(pc.machine.keys.empty());
  EXPECT_EQ(TakeWaitingKeys(), std::vector<uint16_t>(128, 'k'));
  SelectOutput(Device::stdout_);
  FlushOutput(Device::stdout_);
  EXPECT_EQ(pc.machine.stdout_bytes, "");  // never into standard output
  // An extended key needs two free slots.
  TestPc other;
  // With 127 slots taken one is free, so the two-slot key is dropped as a whole and no half of it
  // stays in the ring.
  for (int i = 0; i < 127; ++i) other.machine.keys.push_back('k');
  other.machine.keys.push_back(0x4800);
  KeyPressed();
  EXPECT_EQ(other.machine.bells, 1);
  EXPECT_EQ(TakeWaitingKeys(), std::vector<uint16_t>(127, 'k'));
}

TEST(Break, InsideTheGuardIsErrorZeroAndEmptiesTheRing) {
  TestPc pc;
  pc.machine.keys = {'a', 'b', pc::kScriptedBreak};
  auto error = ErrorGuard([] { KeyPressed(); });
  ASSERT_TRUE(error);
  EXPECT_EQ(error->code, kErrorBreak);
  // The keys typed before the break are lost with it.
  EXPECT_TRUE(TakeWaitingKeys().empty());
}

TEST(Break, OutsideTheGuardEndsAsInterrupted) {
  TestPc pc;
  SelectOutput(Device::stdout_);
  WriteString("partial");
  pc.machine.keys = {pc::kScriptedBreak, 'q'};
  try {
    // With no guard to return to, the break ends the program; the scripted machine reports this as
    // an exception, so reaching the next line is a failure.
    KeyPressed();
    FAIL() << "the program should have ended";
  } catch (const pc::ProgramEnded& end) {
    EXPECT_EQ(end.status, pc::kStatusEndedByBreak);
  }
  EXPECT_EQ(pc.machine.stdout_bytes, "partial");  // flushed at the end
  EXPECT_TRUE(pc.machine.keys.empty());  // one console character taken
}

TEST(Break, DuringAPauseEndsThePauseAndIsActedOnAtOnce) {
  TestPc pc;
  pc.machine.keys = {pc::BiosKey(0x1F, pc::CtrlKey('S')), pc::kScriptedBreak};
  // One call goes through the pause and raises the break, without a further key to resume.
  auto error = ErrorGuard([] { KeyPressed(); });
  ASSERT_TRUE(error);
  EXPECT_EQ(error->code, kErrorBreak);
}

TEST(Break, KeptWhileBreakHandlingIsOffAndActedOnWhenItIsOnAgain) {
  TestPc pc;
  SetBreakHandling(false);
  // The break comes at the next idle call of the machine and not from the key queue. Neither the
  // poll nor the write raises it while handling is off, but it is not lost: the first poll after
  // switching on does.
  pc.machine.break_at_idle = pc.machine.idle_calls + 1;
  auto error = ErrorGuard([] {
    KeyPressed();
    WriteString("more");
  });
  EXPECT_FALSE(error);
  SetBreakHandling(true);
  error = ErrorGuard([] { KeyPressed(); });
  ASSERT_TRUE(error);
  EXPECT_EQ(error->code, kErrorBreak);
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
    // The start has to follow the changes to the adapter, so that the console is set up for the
    // adapter of this case.
    ConsoleStart();
    SetRetraceSync(true);
    WriteString("ab");
    EXPECT_EQ(pc.machine.retrace_waits > 0, c.in_effect);
    // Interrupts are disabled once for each character written, so "ab" gives 2.
    EXPECT_EQ(pc.machine.interrupts_disabled, c.in_effect ? 2 : 0);
    EXPECT_EQ(pc.machine.Row(0), "ab");
  }
}

// Mode 3 stays, and so does any mode listed with the monochrome equipment word 0x30; the others
// change to 3. Mode 2 is tried with both words and switches only with 0x20, so the mode number
// alone does not decide.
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
    // The cell is a marker: it survives the start only when no mode is set.
    pc.machine.PutCell(0, 0, 'X', 7);
    ConsoleStart();
    EXPECT_EQ(pc.machine.adapter.video_mode, c.switched ? 3 : c.mode) << c.mode;
    // A mode set clears the display; it stays as it is otherwise.
    EXPECT_EQ(pc.machine.Row(0), c.switched ? "" : "X") << c.mode;
  }
}

}  // namespace
