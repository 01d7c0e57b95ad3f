// The host PC's keyboard: keys decoded from the terminal's bytes, looked
// for at most once a tick of the coarse clock, and the DOS console's
// characters taken from them.
#include <chrono>
#include <utility>

#include "posix/host_machine.h"
#include "services/vectors.h"

namespace pc {

// --- Keyboard --------------------------------------------------------------

bool HostMachine::HasKeyboard() { return Terminal() && !terminal_gone_; }

bool HostMachine::KeyWaiting() {
  // The keyboard poll makes the idle call and this one right after it:
  // the idle call's frame, a moment ago, serves for both, unless the
  // terminal has been followed since (a stop, a new size).
  long tick = 0;
  if (std::exchange(idle_framed_, false) && !Follow()) {
    tick = idle_tick_;
  } else {
    tick = Frame();
  }
  if (!decoder_.keys.empty() || !HasKeyboard()) return !decoder_.keys.empty();
  // The program polls on every string it writes; the terminal is asked at
  // most once per tick of the coarse clock (a few milliseconds), so that a
  // poll with no key costs neither a system call nor a precise clock
  // reading (the frame's reading of that clock serves). Nobody types
  // faster than that.
  if (tick < 0) tick = CoarseMilliseconds();
  if (!DecoderPending(decoder_) && tick == last_look_tick_) return false;
  last_look_tick_ = tick;
  Pump(0);
  return !decoder_.keys.empty();
}

uint16_t HostMachine::ReadKey() {
  idle_framed_ = false;
  Flush();
  long breaks = BreakCount();
  for (;;) {
    Flush();  // a continue or a new size while waiting: draw again now
    if (!decoder_.keys.empty()) {
      uint16_t key = decoder_.keys.front();
      decoder_.keys.pop_front();
      return key;
    }
    if (BreakNoted() || BreakCount() != breaks) return 0x0000;
    // Without a terminal no key can come: Esc ends whatever waits.
    if (!HasKeyboard()) return kKeyEscape;
    int timeout = -1;
    if (DecoderPending(decoder_)) {
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          last_input_ + kEscapeTimeout - Clock::now());
      timeout = static_cast<int>(std::max<long long>(left.count(), 0)) + 1;
    }
    Pump(timeout);
  }
}

// The program polls the keyboard through here on every string it writes:
// a frame goes out when one is due.
void HostMachine::Idle() {
  idle_tick_ = Frame();
  idle_framed_ = true;
}

// --- DOS console -----------------------------------------------------------

void HostMachine::Bell() {
  if (!Terminal()) return;
  screen_.out += '\a';
  Flush();
}

int HostMachine::TakeConsoleCharacter() {
  idle_framed_ = false;  // no poll: its check frames afresh
  if (console_scan_ >= 0) {
    int scan = console_scan_;
    console_scan_ = -1;
    return scan;
  }
  if (!KeyWaiting()) return -1;
  uint16_t key = decoder_.keys.front();
  decoder_.keys.pop_front();
  if ((key & 0xFF) == 0) console_scan_ = key >> 8;
  return key & 0xFF;
}

}  // namespace pc
