// The device table, the DOS devices' buffers and their translation.
#include "runtime/devices.h"

#include <algorithm>
#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "dos/dos_files.h"
#include "runtime/copy_bytes.h"
#include "runtime/errors.h"
#include "runtime/screen.h"

namespace {

enum class Use { read, write };

// One entry of the device table.
struct DeviceEntry {
  int16_t handle;  // -1: none
  Use use;
  uint8_t* buffer;
  size_t size;
  size_t fill;
  bool translate;  // LF as CR LF and a CR of the text as a blank
  int console;     // whether DOS says it is the console; -1 not asked yet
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
bool ending = false;

DeviceEntry& Entry(Device d) { return devices[static_cast<int>(d)]; }

// Hands a DOS device's buffer to DOS. A failed or short write raises
// kErrorWriteFailed (while the program ends, the bytes are dropped instead).
void HandOver(DeviceEntry& e) {
  if (e.fill == 0) return;
  size_t n = e.fill;
  e.fill = 0;
  size_t done = 0;
  while (done < n) {
    uint16_t written = 0;
    int error = DosWrite(static_cast<uint16_t>(e.handle), e.buffer + done,
                         static_cast<uint16_t>(n - done), written);
    if (error != 0 || written == 0 || written < n - done) {
      if (ending) return;
      RaiseError(kErrorWriteFailed);
    }
    done += written;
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

// Copies text[0, size) to `to` up to its first LF or CR and gives that
// run's length (size when there is none). Sixteen bytes (eight without
// SSE2) are stored at a time before they are looked at, so that a run is
// read once; a block may be stored past the line end, which the caller
// then overwrites, but never past to + size. The last few bytes go
// through the word search and CopyBytes.
size_t CopyToLineEnd(uint8_t* to, const char* text, size_t size) {
  size_t at = 0;
#if defined(__SSE2__)
  const __m128i lf = _mm_set1_epi8('\n');
  const __m128i cr = _mm_set1_epi8('\r');
  for (; at + 16 <= size; at += 16) {
    __m128i block =
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + at));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to + at), block);
    int found = _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(block, lf),
                                               _mm_cmpeq_epi8(block, cr)));
    if (found != 0) return at + static_cast<size_t>(std::countr_zero(
                                    static_cast<unsigned>(found)));
  }
#endif
  for (; at + 8 <= size; at += 8) {
    std::memcpy(to + at, text + at, 8);
    long found = LineEndInWord(text, at);
    if (found >= 0) return static_cast<size_t>(found);
  }
  size_t run = at + LineEndIndex(text + at, size - at);
  CopyBytes(to + at, text + at, run - at);
  return run;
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
      size_t run = CopyToLineEnd(to, from, static_cast<size_t>(stop - from));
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

}  // namespace

void DevicesStart() {
  static uint8_t keyboard_buffer[1];
  Entry(Device::keyboard) = {-1, Use::read, keyboard_buffer, 0, 0, false, 0};
  Entry(Device::screen) = {-1, Use::write, nullptr, 0, 0, false, 0};
  Entry(Device::stdout_) = {1,    Use::write, stdout_buffer, kStdoutBufferSize,
                            0,    true,       -1};
  Entry(Device::stderr_) = {2,    Use::write, stderr_buffer, kStderrBufferSize,
                            0,    false,      0};
  current = Device::screen;
  ending = false;
}

void SelectOutput(Device device) {
  if (Entry(device).use != Use::write) RaiseError(kErrorNotWritable);
  current = device;
  if (device == Device::stdout_) ShowHardwareCursor();
}

Device CurrentOutput() { return current; }

void SetOutputTranslation(Device device, bool translate) {
  DeviceEntry& e = Entry(device);
  if (e.handle >= 0) {
    HandOver(e);
    e.translate = translate;
  }
}

void WriteDeviceBytes(Device device, std::string_view text) {
  DeviceEntry& e = Entry(device);
  PutDeviceBytes(e, text);
  if (device == Device::stderr_) HandOver(e);
}

void FlushOutput(Device device) {
  if (device == Device::stdout_) HandOver(Entry(Device::stdout_));
}

bool DeviceIsConsole(Device device) {
  DeviceEntry& e = Entry(device);
  if (e.console < 0) {
    e.console = DosHandleIsConsole(static_cast<uint16_t>(e.handle)) ? 1 : 0;
  }
  return e.console == 1;
}

void WriteDeviceCharacters(Device device, std::string_view text) {
  DeviceEntry& e = Entry(device);
  if (text.find_first_of("\r\n") == std::string_view::npos ||
      !DeviceIsConsole(device)) {
    WriteDeviceBytes(device, text);
    return;
  }
  // A failed write ends the program (the raw bit no longer matters then).
  HandOver(e);
  bool translate = e.translate;
  e.translate = false;
  DosSetRawMode(static_cast<uint16_t>(e.handle), true);
  PutDeviceBytes(e, text);
  HandOver(e);
  DosSetRawMode(static_cast<uint16_t>(e.handle), false);
  e.translate = translate;
}

void BeginEnding() {
  ending = true;
  HandOver(Entry(Device::stdout_));
}

void DropStandardOutput() {
  ending = true;
  Entry(Device::stdout_).fill = 0;
}
