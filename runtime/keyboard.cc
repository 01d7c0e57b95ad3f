// The TypeAheadRing, keyboard polling, the pause and the break request.
#include "runtime/keyboard.h"

#include "dos/handlers.h"
#include "dos/keyboard.h"
#include "dos/process.h"
#include "platform/pc_keys.h"
#include "runtime/devices.h"
#include "runtime/errors.h"
#include "runtime/program_end.h"
#include "runtime/screen.h"

namespace {

// The TypeAheadRing: 129 slots, at most 128 keys.
constexpr int kRingSlots = 129;
uint8_t ring[kRingSlots];
int ring_head = 0, ring_tail = 0;

volatile bool break_request = false;
bool break_handling = true;
bool line_input = false;

int RingCount() { return (ring_tail - ring_head + kRingSlots) % kRingSlots; }
void RingPut(uint8_t b) {
  ring[ring_tail] = b;
  ring_tail = (ring_tail + 1) % kRingSlots;
}
uint8_t RingTake() {
  uint8_t b = ring[ring_head];
  ring_head = (ring_head + 1) % kRingSlots;
  return b;
}

// Reads a key from the BIOS and lets a break that arrived meanwhile reach
// the break handler.
uint16_t ReadKey() {
  uint16_t key = BiosReadKey();
  DosIdle();
  return key;
}

// Inline in the poll, which runs for every string written and every
// record stored. Where the machine's idle call and key check do nothing
// (no terminal) both entries are left out, unless a break waits to be
// handed over at them.
[[gnu::always_inline]] inline bool KeyWaiting() {
  if (PollFindsNothing()) return false;
  DosIdle();
  return BiosKeyWaiting();
}

// Acts on the BreakRequest unless break handling is off: then it waits
// for the first poll after handling is on again.
void ActOnPendingBreak() {
  if (break_request && break_handling) ActOnBreak();
}

// The cursor shows at the screen cursor while the pause waits; a pause of
// the report (standard output the current device) leaves it where the
// report's text left it on a console, where that text goes on.
void Pause() {
  bool screen_cursor = CurrentOutput() != Device::stdout_;
  if (screen_cursor) ShowHardwareCursor();
  ReadKey();  // the key that resumes is discarded
  if (screen_cursor) HideHardwareCursor();
  ActOnPendingBreak();
}

// A break is never lost: one that comes while handling is off (a file
// being read, a device error being asked about) is kept for later.
void OnBreak() { break_request = true; }

void OnControlC() {
  break_request = true;
  ActOnPendingBreak();
}

// Takes the key that the BIOS holds, and every further one: the part of a
// poll that runs only when a key has come, kept out of the common path.
[[gnu::noinline]] void TakeWaitingKeys() {
  do {
    uint16_t key = ReadKey();
    ActOnPendingBreak();
    uint8_t ch = static_cast<uint8_t>(key & 0xFF);
    uint8_t scan = static_cast<uint8_t>(key >> 8);
    if (key == 0) continue;  // the mark a break leaves in the buffer
    if (ch == pc::kCharCtrlS) {
      Pause();
      continue;
    }
    if (ch == 0 && scan == pc::kScanAltP) continue;
    int needed = ch == 0 ? 2 : 1;
    if (RingCount() + needed > kRingSlots - 1) {
      while (KeyWaiting()) ReadKey();
      Beep();
      break;
    }
    RingPut(ch);
    if (ch == 0) RingPut(scan);
  } while (!line_input && KeyWaiting());
}

}  // namespace

void KeyboardStart() {
  ring_head = ring_tail = 0;
  break_request = false;
  break_handling = true;
  line_input = false;
}

void CatchBreaks() { InstallBreakHandlers(OnBreak, OnControlC); }

bool PollKeyboard() {
  ActOnPendingBreak();
  if (!line_input && KeyWaiting()) TakeWaitingKeys();
  return ring_tail != ring_head;
}

bool KeyPressed() { return PollKeyboard(); }

uint16_t TakeKey() {
  for (;;) {
    if (RingCount() > 0) {
      uint8_t ch = RingTake();
      if (ch != 0) return ch;
      return static_cast<uint16_t>(RingCount() > 0 ? RingTake() << 8 : 0);
    }
    if (!HasKeyboard()) return 0;
    uint16_t key = ReadKey();
    if (key == 0) {
      if (break_request) return 0;
      continue;
    }
    uint8_t ch = static_cast<uint8_t>(key & 0xFF);
    return ch != 0 ? ch : static_cast<uint16_t>(key & 0xFF00);
  }
}

bool HasKeyboard() { return KeyboardPresent(); }
void SetLineInput(bool active) { line_input = active; }
void SetBreakHandling(bool enabled) { break_handling = enabled; }
bool BreakHandlingEnabled() { return break_handling; }
bool BreakRequested() { return break_request; }

void ActOnBreak() {
  break_request = false;
  ring_head = ring_tail = 0;
  if (ErrorGuardActive()) RaiseError(kErrorBreak);
  EndAsInterrupted();
}

void Beep() { DosBell(); }
