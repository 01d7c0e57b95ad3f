// BIOS and DOS interrupt services on top of a Machine, and the vector table
// through which every interrupt is entered.
#include "services/vectors.h"

#include <cstring>
#include <string>

#include "services/dos_handles.h"
#include "services/far_memory.h"
#include "services/read_ahead_pool.h"

namespace pc {

namespace detail {
InterruptHandler vectors[256];
std::atomic<int> break_noted{0};
bool quiet_polls = false;
}  // namespace detail

namespace {

using detail::break_noted;
using detail::vectors;

uint16_t transfer_segment = 0;  // DOS 1Ah: the registered transfer area
bool output_raw = false;        // DOS 44h/01h: standard output's raw bit

void Video(reg& r, Flags&) {
  Machine& m = TheMachine();
  switch (r.ah()) {
    case 0x00:
      // Setting a mode clears the display (no host is ever asked to: they
      // are in mode 3, which the program keeps).
      m.adapter.video_mode = r.al();
      for (int row = 0; row < m.ScreenRows(); ++row) {
        for (int column = 0; column < m.ScreenColumns(); ++column) {
          m.PutCell(row, column, ' ', 7);
        }
      }
      break;
    case 0x02:
      m.SetHardwareCursor(r.dh(), r.dl());
      break;
    case 0x03: {
      int row = 0, column = 0;
      m.GetHardwareCursor(row, column);
      r.set_dh(static_cast<uint8_t>(row));
      r.set_dl(static_cast<uint8_t>(column));
      r.cx = 0x0607;  // cursor shape: an underline
      break;
    }
    case 0x06:
      if (r.al() == 1) {
        m.ScrollUp(r.cx >> 8, r.cx & 0xFF, r.dh(), r.dl(), r.bh());
      }
      break;
    case 0x0F:
      r.set_al(static_cast<uint8_t>(m.adapter.video_mode));
      r.set_ah(static_cast<uint8_t>(m.ScreenColumns()));
      r.set_bh(0);
      break;
    case 0x1B:
      if (m.adapter.vga_class) r.set_al(0x1B);
      break;
    default:
      break;
  }
}

void Equipment(reg& r, Flags&) { r.ax = TheMachine().adapter.equipment; }

void Keyboard(reg& r, Flags& f) {
  switch (r.ah()) {
    case 0x00:
      r.ax = TheMachine().ReadKey();
      break;
    case 0x01:
      // The key stays in the buffer; only its presence is told.
      f.zero = !TheMachine().KeyWaiting();
      break;
    default:
      break;
  }
}

void Idle(reg&, Flags&) { TheMachine().Idle(); }

// DOS's own Ctrl-C handler, in place while the program has none of its own:
// ends the program as interrupted.
void ControlC(reg&, Flags&) {
  StopReadAhead();
  TheMachine().EndByBreak();
}

// The result of an operation whose device error was answered with Ignore:
// it goes on as if it had succeeded.
constexpr int kIgnored = -1;

// Puts a device error to the program's handler until it is answered with
// something other than retry. Gives the operation's result, kIgnored, or the
// failure of a Cancel; without a keyboard nobody can answer, which counts as
// Cancel.
template <typename Operation>
int WithCriticalErrors(bool write, bool character_device, Operation op) {
  for (;;) {
    int error = op();
    if (error != kDosIoError) return error;
    InterruptHandler handler = vectors[0x24];
    if (handler == nullptr || !TheMachine().HasKeyboard()) {
      return kDosCancelledDeviceError;
    }
    static char device_name[8] = {'S', 'T', 'D', 'O', 'U', 'T', ' ', ' '};
    reg c;
    uint8_t flags = static_cast<uint8_t>((write ? 1 : 0) |
                                         (character_device ? 0x80 : 0));
    c.ax = static_cast<uint16_t>((flags << 8) | 2);  // drive C:
    c.di = kCriticalGeneralFailure;
    uint16_t name_segment = 0;
    if (character_device) {
      name_segment = RegisterFar(device_name, sizeof device_name);
      c.es = name_segment;
    }
    Flags ignored;
    handler(c, ignored);
    if (name_segment != 0) ReleaseFar(name_segment);
    switch (c.al()) {
      case kCriticalRetry:
        continue;
      case kCriticalIgnore:
        return kIgnored;
      default:
        return kDosCancelledDeviceError;
    }
  }
}

void Fail(reg& r, Flags& f, int error) {
  f.carry = true;
  r.ax = static_cast<uint16_t>(error);
}

// DOS 3Ch or 3Dh: the path at DS:DX opened by `open`, its handle in AX.
template <typename Open>
void OpenHandle(reg& r, Flags& f, Open open) {
  const char* path = nullptr;
  size_t length = 0;
  if (!ResolveFarString(r.ds, r.dx, path, length)) {
    Fail(r, f, kDosPathNotFound);
    return;
  }
  HostFile file = 0;
  int error = open(std::string(path, length), file);
  if (error != kDosOk) {
    Fail(r, f, error);
  } else {
    r.ax = AddDosHandle(file);
  }
}

void Dos(reg& r, Flags& f) {
  Machine& m = TheMachine();
  switch (r.ah()) {
    case 0x06:
      if (r.dl() == 0xFF) {
        int c = m.TakeConsoleCharacter();
        f.zero = c < 0;
        r.set_al(c < 0 ? 0 : static_cast<uint8_t>(c));
      } else if (r.dl() == 0x07) {
        m.Bell();
      }
      break;
    case 0x09: {
      // '$'-terminated string to standard output.
      const uint8_t* text = ResolveFar(r.ds, r.dx, 1);
      if (text == nullptr) break;
      size_t n = 0;
      while (ResolveFar(r.ds, static_cast<uint16_t>(r.dx + n), 1) != nullptr &&
             text[n] != '$') {
        ++n;
      }
      size_t written = 0;
      m.WriteStandardOutput(text, n, written);
      break;
    }
    case 0x1A:
      transfer_segment = r.ds;
      break;
    case 0x3C:
      // A file the program writes: its errors are the program's to report.
      OpenHandle(r, f, [&](const std::string& name, HostFile& file) {
        return m.CreateOutputFile(name, file);
      });
      break;
    case 0x3D:
      OpenHandle(r, f, [&](const std::string& name, HostFile& file) {
        int error = WithCriticalErrors(false, false, [&] {
          return m.OpenFile(name, file);
        });
        // An ignored error leaves no file to read from.
        return error == kIgnored ? kDosFileNotFound : error;
      });
      break;
    case 0x3E: {
      DosHandle* handle = FindDosHandle(r.bx);
      if (handle == nullptr) {
        Fail(r, f, kDosInvalidHandle);
        break;
      }
      m.CloseFile(handle->file);
      RemoveDosHandle(r.bx);
      break;
    }
    case 0x3F: {
      DosHandle* handle = FindDosHandle(r.bx);
      uint8_t* buffer = ResolveFar(r.ds, r.dx, r.cx);
      if (handle == nullptr || buffer == nullptr) {
        Fail(r, f, handle == nullptr ? kDosInvalidHandle : kDosAccessDenied);
        break;
      }
      size_t got = 0;
      int error = kDosOk;
      if (!handle->at_end) {
        error = WithCriticalErrors(false, false, [&] {
          return m.ReadFile(handle->file, buffer, r.cx, got);
        });
        if (error == kDosOk && got < r.cx) handle->at_end = true;
      }
      if (error == kIgnored) error = kDosOk;  // nothing was read
      if (error != kDosOk) {
        Fail(r, f, error);
      } else {
        r.ax = static_cast<uint16_t>(got);
      }
      break;
    }
    case 0x40: {
      const uint8_t* data = ResolveFar(r.ds, r.dx, r.cx);
      size_t written = 0;
      if (data != nullptr && r.bx != 1 && r.bx != 2) {
        // A file the program created: its errors are the program's to
        // report, never a device error to put to the user.
        DosHandle* handle = FindDosHandle(r.bx);
        int error = handle == nullptr
                        ? kDosInvalidHandle
                        : m.WriteOutputFile(handle->file, data, r.cx, written);
        if (error != kDosOk) {
          Fail(r, f, error);
        } else {
          r.ax = static_cast<uint16_t>(written);
        }
        break;
      }
      if (data == nullptr) {
        Fail(r, f, kDosInvalidHandle);
        break;
      }
      if (r.bx == 2) {
        // Standard error: the program's own complaints, never a device
        // error to put to the user.
        int error = m.WriteStandardError(data, r.cx, written);
        if (error != kDosOk) {
          Fail(r, f, error);
        } else {
          r.ax = static_cast<uint16_t>(written);
        }
        break;
      }
      int error = WithCriticalErrors(true, true, [&] {
        return m.WriteStandardOutput(data, r.cx, written);
      });
      if (error == kIgnored) {
        error = kDosOk;
        written = r.cx;  // as if every byte had been written
      }
      if (error != kDosOk) {
        Fail(r, f, error);
      } else {
        r.ax = static_cast<uint16_t>(written);
      }
      break;
    }
    case 0x44:
      // Device information of standard output: the console (a character
      // device) with its raw bit, or a disk file on drive A.
      if (r.bx != 1) {
        Fail(r, f, kDosInvalidHandle);
      } else if (r.al() == 0x00) {
        r.dx = m.StandardOutputIsConsole()
                   ? kDeviceCharacter | kDeviceConsoleInput |
                         kDeviceConsoleOutput | (output_raw ? kDeviceRaw : 0)
                   : 0;
      } else if (r.al() == 0x01 && r.dh() == 0) {
        output_raw = (r.dl() & kDeviceRaw) != 0;
        m.SetStandardOutputRaw(output_raw);
      } else {
        Fail(r, f, kDosInvalidFunction);
      }
      break;
    case 0x4C:
      StopReadAhead();
      m.Exit(r.al());
      return;
    case 0x4E:
    case 0x4F: {
      // The area's size is the whole registered region, so that host names
      // longer than the DOS 12 characters fit.
      size_t size = FarRegionSize(transfer_segment);
      uint8_t* area = ResolveFar(transfer_segment, 0, size);
      if (area == nullptr || size < 43) {
        Fail(r, f, kDosNoMoreFiles);
        break;
      }
      int error;
      if (r.ah() == 0x4E) {
        const char* mask = nullptr;
        size_t length = 0;
        if (!ResolveFarString(r.ds, r.dx, mask, length)) {
          Fail(r, f, kDosPathNotFound);
          break;
        }
        error = m.FindFirst(std::string(mask, length), r.cx, area, size);
      } else {
        error = m.FindNext(area, size);
      }
      // DOS leaves AX = 0 after a match; FindFiles relies on that.
      if (error != kDosOk) {
        Fail(r, f, error);
      } else {
        r.ax = 0;
      }
      break;
    }
    default:
      break;
  }
}

}  // namespace

InterruptHandler GetVector(uint8_t number) { return vectors[number]; }

namespace {
void SettleQuietPolls() {
  detail::quiet_polls = detail::installed_machine != nullptr &&
                        TheMachine().QuietPolls() &&
                        vectors[0x16] == Keyboard && vectors[0x28] == Idle;
}
}  // namespace

void SetVector(uint8_t number, InterruptHandler handler) {
  vectors[number] = handler;
  if (number == 0x16 || number == 0x28) SettleQuietPolls();
}

void NoteBreak() { break_noted = 1; }
bool BreakNoted() { return break_noted != 0; }

void detail::DeliverNotedBreak() {
  break_noted = 0;
  if (vectors[0x1B] != nullptr) {
    reg ignored;
    Flags ignored_flags;
    vectors[0x1B](ignored, ignored_flags);
  }
}

void InstallMachine(Machine& m) {
  StopReadAhead();
  ForgetDosHandles();
  SetTheMachine(m);
  break_noted = 0;
  transfer_segment = 0;
  output_raw = false;
  for (InterruptHandler& v : vectors) v = nullptr;
  ResetFarTable();
  vectors[0x10] = Video;
  vectors[0x11] = Equipment;
  vectors[0x16] = Keyboard;
  vectors[0x21] = Dos;
  vectors[0x23] = ControlC;
  vectors[0x28] = Idle;
  SettleQuietPolls();
}


}  // namespace pc
