// The console devices, the ScreenWindow, RetraceSync, keyboard polling with
// the TypeAheadRing, Ctrl-S and Ctrl-Break, and the program's end.
#include "runtime/console.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>

#include "platform/pc_keys.h"
#include "runtime/copy_bytes.h"
#include "runtime/errors.h"
#include "services/far_memory.h"
#include "services/vectors.h"
#include "toolbox/bios.h"

namespace {

enum class Use { read, write };

// One entry of the device table.
struct DeviceEntry {
  int16_t handle;  // -1: none
  Use use;
  uint8_t* buffer;
  size_t size;
  size_t fill;
  bool translate;     // LF as CR LF and a CR of the text as a blank
  uint16_t segment;   // the buffer's far segment, for DOS
};

// Standard output is buffered: a report of megabytes must not cost a system
// call per byte. The buffer holds the bytes as translated for the device
// and is handed to DOS function 40h when full, before anything is drawn on
// the screen, at FlushOutput and at every ending.
constexpr size_t kStdoutBufferSize = 32768;  // DOS counts a write in 16 bits
uint8_t stdout_buffer[kStdoutBufferSize];
// Standard error carries the program's complaints about its command line;
// each write goes out at once.
constexpr size_t kStderrBufferSize = 512;
uint8_t stderr_buffer[kStderrBufferSize];

DeviceEntry devices[4];
Device current = Device::screen;

// The ScreenWindow.
int window_rows = 25, window_columns = 80;
int cursor_row = 0, cursor_column = 0;
uint8_t attribute = kNormalAttribute;

bool retrace_sync = false;
bool retrace_possible = false;

// The TypeAheadRing: 129 slots, at most 128 keys.
constexpr int kRingSlots = 129;
uint8_t ring[kRingSlots];
int ring_head = 0, ring_tail = 0;

volatile bool break_request = false;
bool break_handling = true;
bool line_input = false;
bool ending = false;

DeviceEntry& Entry(Device d) { return devices[static_cast<int>(d)]; }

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

void Bios(uint16_t number, reg& r) { CallInterrupt(number, r, r); }

void SetHardwareCursorAt(int row, int column) {
  reg r;
  r.ax = 0x0200;
  r.dx = static_cast<uint16_t>((row << 8) | (column & 0xFF));
  Bios(0x10, r);
}

// Hands a DOS device's buffer to DOS. A failed or short write raises 2001
// (while the program ends, the bytes are dropped instead).
void HandOver(DeviceEntry& e) {
  if (e.fill == 0) return;
  size_t n = e.fill;
  e.fill = 0;
  size_t done = 0;
  while (done < n) {
    reg r;
    r.ax = 0x4000;
    r.bx = static_cast<uint16_t>(e.handle);
    r.cx = static_cast<uint16_t>(n - done);
    r.ds = e.segment;
    r.dx = static_cast<uint16_t>(done);
    pc::Flags flags = CallInterruptWithFlags(0x21, r, r);
    if (flags.carry || r.ax == 0 || r.ax < n - done) {
      if (ending) return;
      RaiseError(kErrorWriteFailed);
    }
    done += r.ax;
  }
}

void WaitRetrace() {
  // Wait for the end of a retrace, then for the start of the next one.
  pc::Machine& m = pc::TheMachine();
  while (m.ReadPort(0x3DA) & 1) {
  }
  while (!(m.ReadPort(0x3DA) & 1)) {
  }
}

void PutScreenCell(int row, int column, uint8_t ch) {
  pc::Machine& m = pc::TheMachine();
  if (retrace_sync) {
    WaitRetrace();
    m.SetInterruptsEnabled(false);
    m.PutCell(row, column, ch, attribute);
    m.SetInterruptsEnabled(true);
  } else {
    m.PutCell(row, column, ch, attribute);
  }
}

void ScreenNewline() {
  for (int c = cursor_column; c < window_columns; ++c) {
    PutScreenCell(cursor_row, c, ' ');
  }
  cursor_column = 0;
  if (cursor_row < window_rows - 1) {
    ++cursor_row;
  } else {
    reg r;
    r.ax = 0x0601;
    r.bx = static_cast<uint16_t>(attribute << 8);
    r.cx = 0;
    r.dx = static_cast<uint16_t>(((window_rows - 1) << 8) |
                                 (window_columns - 1));
    Bios(0x10, r);
  }
}

void ScreenByte(uint8_t b) {
  switch (b) {
    case '\r':
      return;
    case '\n':
      ScreenNewline();
      return;
    case '\t': {
      int blanks = 8 - cursor_column % 8;
      for (int i = 0; i < blanks; ++i) {
        PutScreenCell(cursor_row, cursor_column, ' ');
        if (++cursor_column >= window_columns) {
          ScreenNewline();
          return;
        }
      }
      return;
    }
    default:
      PutScreenCell(cursor_row, cursor_column, b);
      if (++cursor_column >= window_columns) ScreenNewline();
  }
}

// The first LF or CR of one word at text[at, at + 8), as an index of
// text, or -1. A byte that equals LF or CR is a zero byte of the word XORed
// with that byte repeated, and the lowest zero byte is found exactly.
long LineEndInWord(const char* text, size_t at) {
  constexpr uint64_t kOnes = 0x0101010101010101ull;
  constexpr uint64_t kHighs = 0x8080808080808080ull;
  uint64_t word;
  std::memcpy(&word, text + at, 8);
  uint64_t lf = word ^ (kOnes * '\n');
  uint64_t cr = word ^ (kOnes * '\r');
  uint64_t found = (((lf - kOnes) & ~lf) | ((cr - kOnes) & ~cr)) & kHighs;
  if (found == 0) return -1;
  return static_cast<long>(at) + std::countr_zero(found) / 8;
}

// The index of the first LF or CR of text[0, size), or size; eight bytes
// at a time, the last word overlapping the one before.
size_t LineEndIndex(const char* text, size_t size) {
  if (size < 8) {
    for (size_t i = 0; i < size; ++i) {
      if (text[i] == '\n' || text[i] == '\r') return i;
    }
    return size;
  }
  for (size_t at = 0;; at += 8) {
    if (at + 8 > size) at = size - 8;
    long found = LineEndInWord(text, at);
    if (found >= 0) return static_cast<size_t>(found);
    if (at + 8 == size) return size;
  }
}

// Byte by byte as far as the device sees it: translated on the way into
// its buffer, each run without a line end copied whole.
void PutDeviceBytes(DeviceEntry& e, std::string_view text) {
  const char* from = text.data();
  const char* end = from + text.size();
  while (from < end) {
    if (e.size - e.fill < 2) HandOver(e);
    uint8_t* to = e.buffer + e.fill;
    // One byte of room is kept back, so that an LF always has room for
    // its CR LF.
    size_t room = e.size - e.fill - 1;
    const char* stop = from + std::min(room, static_cast<size_t>(end - from));
    if (!e.translate) {
      std::memcpy(to, from, static_cast<size_t>(stop - from));
      to += stop - from;
      from = stop;
    } else {
      size_t run = LineEndIndex(from, static_cast<size_t>(stop - from));
      CopyBytes(to, from, run);
      to += run;
      from += run;
      if (from < stop) {
        if (*from == '\n') *to++ = '\r';
        *to++ = *from == '\n' ? '\n' : ' ';
        ++from;
      }
    }
    e.fill = static_cast<size_t>(to - e.buffer);
  }
}

// The window follows the display's size (the BIOS data area words), which
// on the host change with the terminal's: a cursor outside the window then
// moves to its edge.
void FollowScreenSize() {
  pc::Machine& m = pc::TheMachine();
  int columns = std::max(m.ScreenColumns(), 1);
  int rows = std::max(m.ScreenRows(), 1);
  if (columns == window_columns && rows == window_rows) return;
  window_columns = columns;
  window_rows = rows;
  cursor_row = std::min(cursor_row, rows - 1);
  cursor_column = std::min(cursor_column, columns - 1);
}

void WriteBytes(std::string_view text) {
  if (current == Device::screen) {
    FollowScreenSize();
    if (Entry(Device::stdout_).fill > 0) HandOver(Entry(Device::stdout_));
    int count = 0;
    for (char c : text) {
      ScreenByte(static_cast<uint8_t>(c));
      if (++count == 11) {
        count = 0;
        PollKeyboard();
      }
    }
  } else {
    DeviceEntry& e = Entry(current);
    PutDeviceBytes(e, text);
    if (current == Device::stderr_) HandOver(e);
  }
  PollKeyboard();
}

// Reads a key from the BIOS and lets a break that arrived meanwhile reach
// the break handler.
uint16_t BiosReadKey() {
  reg r;
  r.ax = 0x0000;
  Bios(0x16, r);
  reg idle;
  Bios(0x28, idle);
  return r.ax;
}

bool BiosKeyWaiting() {
  reg idle;
  Bios(0x28, idle);
  reg r;
  r.ax = 0x0100;
  pc::Flags flags = CallInterruptWithFlags(0x16, r, r);
  return !flags.zero;
}

// Acts on the BreakRequest unless break handling is off: then it waits
// for the first poll after handling is on again.
void ActOnPendingBreak() {
  if (break_request && break_handling) ActOnBreak();
}

// The handlers that were in place before ConsoleStart.
pc::InterruptHandler previous_break_vector = nullptr;
pc::InterruptHandler previous_control_c_vector = nullptr;

// The program-end steps before DOS ends it: attribute 7, the hardware
// cursor at the screen cursor, the previous break handlers back.
void RestoreConsole() {
  attribute = kNormalAttribute;
  ShowHardwareCursor();
  pc::SetVector(0x1B, previous_break_vector);
  pc::SetVector(0x23, previous_control_c_vector);
}

void Pause() {
  ShowHardwareCursor();
  BiosReadKey();  // the key that resumes is discarded
  HideHardwareCursor();
  ActOnPendingBreak();
}

// A break is never lost: one that comes while handling is off (a file
// being read, a device error being asked about) is kept for later.
void BreakHandler(reg&, pc::Flags&) { break_request = true; }

void ControlCHandler(reg&, pc::Flags&) {
  break_request = true;
  ActOnPendingBreak();
}

}  // namespace

void ConsoleStart() {
  pc::Machine& m = pc::TheMachine();
  static uint8_t keyboard_buffer[1];
  devices[static_cast<int>(Device::keyboard)] = {
      -1, Use::read, keyboard_buffer, 0, 0, false, 0};
  devices[static_cast<int>(Device::screen)] = {-1, Use::write, nullptr, 0, 0,
                                               false, 0};
  devices[static_cast<int>(Device::stdout_)] = {
      1,    Use::write, stdout_buffer, kStdoutBufferSize, 0, true,
      pc::RegisterFar(stdout_buffer, sizeof stdout_buffer)};
  devices[static_cast<int>(Device::stderr_)] = {
      2,     Use::write, stderr_buffer, kStderrBufferSize, 0, false,
      pc::RegisterFar(stderr_buffer, sizeof stderr_buffer)};
  current = Device::screen;
  ring_head = ring_tail = 0;
  break_request = false;
  break_handling = true;
  line_input = false;
  ending = false;
  retrace_sync = false;
  attribute = kNormalAttribute;

  // The display mode: monochrome text stays, anything else but mode 3
  // becomes mode 3.
  reg r;
  r.ax = 0x0F00;
  Bios(0x10, r);
  int mode = r.al();
  reg e;
  Bios(0x11, e);
  uint16_t equipment = e.ax;
  bool mono = (mode == 7 || mode == 2) && (equipment & 0x30) == 0x30;
  if (mode != 3 && !mono) {
    reg set;
    set.ax = 0x0003;
    Bios(0x10, set);
  }
  window_columns = m.ScreenColumns();
  window_rows = m.ScreenRows();
  if (window_columns < 1) window_columns = 1;
  if (window_rows < 1) window_rows = 1;
  m.StartCursor(cursor_row, cursor_column);
  if (cursor_row < 0 || cursor_row >= window_rows) cursor_row = window_rows - 1;
  if (cursor_column < 0 || cursor_column >= window_columns) cursor_column = 0;

  // An EGA or VGA class adapter shows no snow; RetraceSync is possible only
  // on a colour graphics adapter in 80x25 colour.
  reg q;
  q.ax = 0x1B00;
  Bios(0x10, q);
  bool ega_vga = m.adapter.rom_signature || q.al() == 0x1B;
  retrace_possible = (equipment & 0x30) == 0x20 && !ega_vga;

  // (Set up again, as tests do, the console keeps the handlers it found
  // first.)
  if (pc::GetVector(0x1B) != BreakHandler) {
    previous_break_vector = pc::GetVector(0x1B);
  }
  if (pc::GetVector(0x23) != ControlCHandler) {
    previous_control_c_vector = pc::GetVector(0x23);
  }
  pc::SetVector(0x1B, BreakHandler);
  pc::SetVector(0x23, ControlCHandler);
  HideHardwareCursor();
}

void WriteString(std::string_view text) { WriteBytes(text); }

void SetOutputTranslation(Device device, bool translate) {
  DeviceEntry& e = Entry(device);
  if (e.handle >= 0) {
    HandOver(e);
    e.translate = translate;
  }
}

void WriteNewline() { WriteBytes("\n"); }

void SelectOutput(Device device) {
  if (Entry(device).use != Use::write) RaiseError(kErrorNotWritable);
  current = device;
  if (device == Device::stdout_) ShowHardwareCursor();
}

Device CurrentOutput() { return current; }

void FlushOutput(Device device) {
  if (device == Device::stdout_) HandOver(Entry(Device::stdout_));
}

CursorPosition GetCursor() { return {cursor_row, cursor_column}; }

void SetCursor(int row, int column) {
  FollowScreenSize();
  if (row < 0 || row >= window_rows || column < 0 ||
      column >= window_columns) {
    RaiseError(kErrorCursor);
  }
  cursor_row = row;
  cursor_column = column;
  ShowHardwareCursor();
}

int WindowRows() {
  FollowScreenSize();
  return window_rows;
}
int WindowColumns() {
  FollowScreenSize();
  return window_columns;
}
void SetTextAttribute(uint8_t a) { attribute = a; }
uint8_t TextAttribute() { return attribute; }

void ShowHardwareCursor() { SetHardwareCursorAt(cursor_row, cursor_column); }
void HideHardwareCursor() { SetHardwareCursorAt(127, 0); }

void SetRetraceSync(bool on) { retrace_sync = on && retrace_possible; }

namespace {

// Takes the key that the BIOS holds, and every further one: the part of a
// poll that runs only when a key has come, kept out of the common path.
[[gnu::noinline]] void TakeWaitingKeys() {
  do {
    uint16_t key = BiosReadKey();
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
      while (BiosKeyWaiting()) BiosReadKey();
      Beep();
      break;
    }
    RingPut(ch);
    if (ch == 0) RingPut(scan);
  } while (!line_input && BiosKeyWaiting());
}

}  // namespace

bool PollKeyboard() {
  ActOnPendingBreak();
  if (!line_input && BiosKeyWaiting()) TakeWaitingKeys();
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
    uint16_t key = BiosReadKey();
    if (key == 0) {
      if (break_request) return 0;
      continue;
    }
    uint8_t ch = static_cast<uint8_t>(key & 0xFF);
    return ch != 0 ? ch : static_cast<uint16_t>(key & 0xFF00);
  }
}

bool HasKeyboard() { return pc::TheMachine().HasKeyboard(); }
void SetLineInput(bool active) { line_input = active; }
void SetBreakHandling(bool enabled) { break_handling = enabled; }
bool BreakHandlingEnabled() { return break_handling; }
bool BreakRequested() { return break_request; }

void ActOnBreak() {
  break_request = false;
  ring_head = ring_tail = 0;
  if (ErrorGuardActive()) RaiseError(kErrorBreak);
  reg r;
  r.ax = 0x0600;
  r.dx = 0x00FF;
  CallInterrupt(0x21, r, r);  // one waiting console character is taken
  // The run was cut short, which is no success: the program ends through
  // DOS's own Ctrl-C handler, as interrupted.
  ending = true;
  HandOver(Entry(Device::stdout_));
  RestoreConsole();
  reg none;
  CallInterrupt(0x23, none, none);
  std::abort();  // not reached: DOS's handler ends the program
}

void Beep() {
  reg r;
  r.ax = 0x0600;
  r.dx = 0x0007;
  CallInterrupt(0x21, r, r);
}

void BeginEnding() {
  ending = true;
  HandOver(Entry(Device::stdout_));
}

void EndProgram(int status) {
  ending = true;
  HandOver(Entry(Device::stdout_));
  EndProgramQuietly(status);
}

void EndProgramQuietly(int status) {
  ending = true;
  Entry(Device::stdout_).fill = 0;
  RestoreConsole();
  reg r;
  r.ax = static_cast<uint16_t>(0x4C00 | (status & 0xFF));
  CallInterrupt(0x21, r, r);
  pc::TheMachine().Exit(status & 0xFF);  // not reached: 4Ch does not return
  std::abort();
}
