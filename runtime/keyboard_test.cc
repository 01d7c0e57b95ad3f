// Polling with the TypeAheadRing on the scripted PC: keys left waiting,
// Ctrl-S, Alt-P, the full-ring beep, line input, and the break inside and
// outside the guard.
#include "runtime/keyboard.h"

#include <gtest/gtest.h>

#include <string>

#include "driver/error_guard.h"
#include "platform/pc_keys.h"
#include "runtime/console.h"
#include "runtime/devices.h"
#include "runtime/errors.h"
#include "runtime/keyboard.h"
#include "runtime/screen.h"
#include "services/vectors.h"
#include "tests/test_pc.h"

namespace {

TEST(Keyboard, KeyStaysWaitingAndExtendedKeysTakeTwoSlots) {
  TestPc pc;
  EXPECT_FALSE(KeyPressed());
  pc.machine.keys = {'a', 0x4B00};
  EXPECT_TRUE(KeyPressed());
  EXPECT_TRUE(KeyPressed());
  EXPECT_EQ(TakeKey(), 'a');
  EXPECT_EQ(TakeKey(), 0x4B00);
  EXPECT_FALSE(KeyPressed());
}

TEST(Keyboard, CtrlSPausesAndTheResumingKeyIsDiscarded) {
  TestPc pc;
  pc.machine.keys = {0x1F13, 'x'};
  EXPECT_FALSE(KeyPressed());
  EXPECT_TRUE(pc.machine.keys.empty());
  EXPECT_FALSE(pc.machine.hardware_cursor_visible);
}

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
  for (int i = 0; i < 127; ++i) other.machine.keys.push_back('k');
  other.machine.keys.push_back(0x4800);
  KeyPressed();
  EXPECT_EQ(other.machine.bells, 1);
  EXPECT_EQ(TakeWaitingKeys(), std::vector<uint16_t>(127, 'k'));
}

// A machine whose polls do nothing (no terminal) is not entered by the
// poll, but a break noted meanwhile still reaches the program at the poll
// it reached before, and a handler of the program's own in 16h or 28h is
// entered at every poll.
TEST(Keyboard, QuietMachineIsNotEnteredButBreaksAndOwnHandlersAre) {
  TestPc pc;
  pc.machine.keyboard = false;
  pc.machine.quiet_polls = true;
  pc::InstallMachine(pc.machine);
  CatchBreaks();
  EXPECT_FALSE(KeyPressed());
  WriteString("polls");
  EXPECT_EQ(pc.machine.idle_calls, 0);

  pc::NoteBreak();
  EXPECT_FALSE(KeyPressed());  // the entry hands the break over...
  EXPECT_EQ(pc.machine.idle_calls, 1);
  EXPECT_TRUE(BreakRequested());
  auto error = ErrorGuard([] { KeyPressed(); });  // ...the next poll acts
  ASSERT_TRUE(error);
  EXPECT_EQ(error->code, kErrorBreak);
  EXPECT_EQ(pc.machine.idle_calls, 1);

  for (uint8_t number : {uint8_t{0x16}, uint8_t{0x28}}) {
    static pc::InterruptHandler service;
    service = pc::GetVector(number);
    pc::SetVector(number, [](reg& r, pc::Flags& f) { service(r, f); });
    long before = pc.machine.idle_calls;
    KeyPressed();
    EXPECT_EQ(pc.machine.idle_calls, before + 1) << int{number};
    pc::SetVector(number, service);
    KeyPressed();
    EXPECT_EQ(pc.machine.idle_calls, before + 1) << int{number};
  }
}

TEST(Break, InsideTheGuardIsErrorZeroAndEmptiesTheRing) {
  TestPc pc;
  pc.machine.keys = {'a', 'b', pc::kScriptedBreak};
  auto error = ErrorGuard([] { KeyPressed(); });
  ASSERT_TRUE(error);
  EXPECT_EQ(error->code, kErrorBreak);
  EXPECT_TRUE(TakeWaitingKeys().empty());
}

TEST(Break, OutsideTheGuardEndsAsInterrupted) {
  TestPc pc;
  SelectOutput(Device::stdout_);
  WriteString("partial");
  pc.machine.keys = {pc::kScriptedBreak, 'q'};
  try {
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
  auto error = ErrorGuard([] { KeyPressed(); });
  ASSERT_TRUE(error);
  EXPECT_EQ(error->code, kErrorBreak);
}

TEST(Break, KeptWhileBreakHandlingIsOffAndActedOnWhenItIsOnAgain) {
  TestPc pc;
  SetBreakHandling(false);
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

}  // namespace
