// The PC that the program runs on, as the platform layer sees it.
//
// Machine is the one interface with more than one implementation: the host
// PCs (posix/, win32/: the real terminal or console, file system and
// signals) and the scripted PC that tests drive. It offers the raw services
// of the hardware and of the host system; the BIOS and DOS interrupt
// services of services/ are built on top of it, and the program reaches it
// only through those services, through the DOS facade (dos/).
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/read_whole.h"

namespace pc {

// Result of a file or handle service: 0 for success, otherwise a DOS error
// number. DosIoError marks a device error that goes to the critical-error
// handler (EIO on the host).
enum DosError : int {
  kDosOk = 0,
  kDosInvalidFunction = 1,
  kDosFileNotFound = 2,
  kDosPathNotFound = 3,
  kDosTooManyOpenFiles = 4,
  kDosAccessDenied = 5,
  kDosInvalidHandle = 6,
  kDosNoMoreFiles = 18,
  kDosWriteFault = 0x1D,
  kDosIoError = 0x1F,  // general failure: a device error
  // A path or a name longer than the host takes (the extended error of a
  // name out of range).
  kDosNameTooLong = 0xCE,
};

// A device error answered with Cancel fails its call with this number plus
// the critical-error code; this layer reports every device error as the
// general failure.
constexpr int kDosCriticalErrorBase = 19;
constexpr int kCriticalGeneralFailure = 0x0C;
constexpr int kDosCancelledDeviceError =
    kDosCriticalErrorBase + kCriticalGeneralFailure;

// The device-information word of DOS 44h: a character device, and of
// those the console's input and output, and the raw (binary) bit; 0 is a
// disk file on drive A.
enum DeviceInformation : uint16_t {
  kDeviceConsoleInput = 0x01,
  kDeviceConsoleOutput = 0x02,
  kDeviceRaw = 0x20,
  kDeviceCharacter = 0x80,
};

// The exit status of a program that a Ctrl-C ended, as a shell reports
// it (128 plus the number of SIGINT); no ErrorCode gives it.
constexpr int kStatusEndedByBreak = 130;

// The display adapter as the BIOS and the adapter's ROM tell of it. The
// default is what every host is: a VGA-class adapter in 80-column colour
// text, on which the program never waits for a retrace; a scripted PC
// models the older ones.
struct DisplayAdapter {
  int video_mode = 3;           // BIOS 10h/0Fh; 10h/00h sets it
  uint16_t equipment = 0x0020;  // BIOS 11h: 80x25 colour at start
  bool vga_class = true;        // BIOS 10h/1Bh answers
  bool rom_signature = true;    // 55h AAh at C000h:0000h
};

// A file opened for reading, as its host names it (a descriptor, a handle).
using HostFile = std::uintptr_t;

// The read-ahead workers a host runs for the cores its process may use:
// none when there is only one, two on two; from three on, one core is
// left to the program's own thread, which takes every file in its turn
// and is the one the scan waits for, and no more than eight, which keep
// that thread fed (measured on 15 cores: more readers only contend for
// the kernel's descriptor table and take cores from the program's thread,
// 1.3x to 1.7x slower with 14 than with 8).
constexpr size_t kMostReadAheadWorkers = 8;
inline size_t ReadAheadWorkersFor(size_t cores) {
  if (cores < 3) return cores < 2 ? 0 : 2;
  return std::min(cores - 1, kMostReadAheadWorkers);
}

// What a read of a file by its name alone found (Machine::ReadFileNow):
// the file read whole, no file to read there, or nothing this thread may
// be sure of.
enum class FileNow : uint8_t { read, none, unsure };

class Machine {
 public:
  virtual ~Machine() = default;

  // --- Display: video memory and the BIOS video services -----------------
  DisplayAdapter adapter;
  virtual int ScreenColumns() = 0;  // BIOS data area word 4Ah
  virtual int ScreenRows() = 0;     // BIOS data area byte 84h plus 1
  // Where the display cursor stands when the program starts.
  virtual void StartCursor(int& row, int& column) = 0;
  // One character cell of text-mode video memory.
  virtual void PutCell(int row, int column, uint8_t character,
                       uint8_t attribute) = 0;
  // BIOS 10h/06h with one line: scroll rows top..bottom, columns
  // left..right up by one, blank row at the bottom.
  virtual void ScrollUp(int top, int left, int bottom, int right,
                        uint8_t attribute) = 0;
  // BIOS 10h/02h. A row outside the display hides the hardware cursor.
  virtual void SetHardwareCursor(int row, int column) = 0;
  // BIOS 10h/03h.
  virtual void GetHardwareCursor(int& row, int& column) = 0;
  // Whether what the display holds is seen only when the cursor leaves a
  // row and at the end (a host with no terminal writes its rows out as
  // lines then): nothing shows the cells in between.
  virtual bool DisplaySeenByRows() { return false; }
  // The colour adapter's status port (3DAh) and the interrupt flag, which
  // the program touches only to wait for a retrace on an adapter that
  // shows snow: never on a host's.
  virtual uint8_t ReadPort(uint16_t) { return 0; }
  virtual void SetInterruptsEnabled(bool) {}

  // --- Keyboard ----------------------------------------------------------
  // False when no key can ever arrive (no terminal): nothing may wait then.
  virtual bool HasKeyboard() = 0;
  // BIOS 16h/01h: is a key waiting?
  virtual bool KeyWaiting() = 0;
  // BIOS 16h/00h: take a key, waiting for one; (scan code << 8) | character.
  // A break while waiting puts the key 0000h into the buffer, as Ctrl-Break
  // does on a PC, so the wait ends.
  virtual uint16_t ReadKey() = 0;
  // DOS idle call 28h.
  virtual void Idle() = 0;
  // True when Idle and KeyWaiting do nothing and find no key for as long
  // as the machine lives (a host with no terminal): the keyboard poll may
  // then leave both calls out. Asked when the machine is installed.
  virtual bool QuietPolls() { return false; }

  // --- DOS console ---------------------------------------------------------
  virtual void Bell() = 0;  // always on the terminal, never standard output
  // DOS 06h with DL = FFh: one waiting console character, or -1.
  virtual int TakeConsoleCharacter() = 0;

  // --- Standard output and error, the directory search, files --------------
  // Writes to handle 1 (standard output). Sets written to the bytes taken.
  virtual int WriteStandardOutput(const uint8_t* data, size_t size,
                                  size_t& written) = 0;
  // Writes to handle 2 (standard error), as it is.
  virtual int WriteStandardError(const uint8_t* data, size_t size,
                                 size_t& written) = 0;
  // DOS 44h/00h on handle 1: whether standard output is the console (a
  // terminal), which shows every byte it is given as its glyph but CR and
  // LF, which end lines there.
  virtual bool StandardOutputIsConsole() { return false; }
  // DOS 44h/01h on handle 1, the raw bit: while it is set, the console
  // takes nothing as a line end either, and shows CR and LF as their
  // glyphs too. Elsewhere it changes nothing.
  virtual void SetStandardOutputRaw(bool) {}
  // Find first / find next over the transfer area `area` of `area_size`
  // bytes, laid out as the DOS find-first data block.
  virtual int FindFirst(const std::string& mask, uint16_t attributes,
                        uint8_t* area, size_t area_size) = 0;
  virtual int FindNext(uint8_t* area, size_t area_size) = 0;
  // Opens a regular file for reading, at the path as the program wrote it
  // (the DOS services number the handles).
  virtual int OpenFile(const std::string& path, HostFile& file) = 0;
  // Reads up to `size` bytes, fewer only at the end of the file. After a
  // device error nothing counts as read, so that a retry reads the same
  // bytes.
  virtual int ReadFile(HostFile file, uint8_t* buffer, size_t size,
                       size_t& got) = 0;
  virtual void CloseFile(HostFile file) = 0;
  // Creates a regular file at `path` for writing, or empties the one
  // there (DOS 3Ch); CloseFile closes it.
  virtual int CreateOutputFile(const std::string& path, HostFile& file) = 0;
  // Writes `size` bytes to a file CreateOutputFile gave; `written` is how
  // many were taken (fewer: the disk is full).
  virtual int WriteOutputFile(HostFile file, const uint8_t* data, size_t size,
                              size_t& written) = 0;
  // The read of one file whole, outside DOS (no handle, no device-error
  // prompt), for the read-ahead's workers: made on the program's thread,
  // where the path is the host's to resolve, and run on any thread. Once
  // the file is open, `admit` is asked with its size whether to read it;
  // then at most `limit` bytes, and no more than one byte past that size,
  // go into its argument (`size` as the directory search told it, 0 when
  // it told none: a host that cannot ask the file stands by it). The
  // result says what the file's descriptor told and whether it was read.
  using WholeRead = std::function<WholeReadResult(FileBytes& bytes)>;
  virtual WholeRead WholeFileRead(const std::string& path, uint64_t size,
                                  size_t limit, AdmitRead admit) = 0;
  // WholeFileRead for a caller that keeps each read in one of its places
  // (`place`, counted from 0) until it has run or is forgotten, and makes
  // the next read of a place only then: the host may keep the read's parts
  // in a store of its own for the place, reused from file to file, so that
  // the read holds no more than where they are. ForgetWholeReads lets go
  // of what the places still hold, once none of their reads runs.
  virtual WholeRead WholeFileReadIn(size_t place, const std::string& path,
                                    uint64_t size, size_t limit,
                                    AdmitRead admit) {
    (void)place;
    return WholeFileRead(path, size, limit, std::move(admit));
  }
  virtual void ForgetWholeReads() {}
  // The size of a file that a search handed out without it
  // (kAttributeSizesLater), asked now as that search would have asked:
  // false when there is no regular file under the name now. A host whose
  // searches always tell sizes never hands such a file out.
  virtual bool FileSizeNow(const std::string& path, uint64_t& size) {
    (void)path;
    (void)size;
    return false;
  }
  // Whether there is a file to read at `path` (as the program built it,
  // opened by that path itself, not in the directory a search listed),
  // and its bytes, at most `limit` of them, read whole now: asked and run
  // on any thread, outside DOS, with nothing made on the program's thread
  // first (unlike WholeFileRead). `none` is what the DOS open would say
  // too, without a device error: nothing there, no regular file, no
  // permission. A host that cannot tell from this thread (a device error,
  // no descriptor to spare, a read that failed) says `unsure`, and the
  // caller asks DOS in its turn.
  virtual FileNow ReadFileNow(const std::string& path, size_t limit,
                              FileBytes& bytes) {
    (void)path;
    (void)limit;
    (void)bytes;
    return FileNow::unsure;
  }

  // --- Start-up facts and the end -----------------------------------------
  // The command line's arguments after the program name, each one word as
  // the shell handed it over.
  virtual std::vector<std::string> Arguments() = 0;
  // Directory the program was installed in, with a trailing '/', or "".
  virtual std::string ProgramDirectory() = 0;
  // Reserve the run's memory block; pages are committed on first use.
  virtual uint8_t* ReserveMemory(size_t size) = 0;
  virtual size_t MemoryBlockSize() = 0;
  // How many workers read files ahead (ReadAheadWorkersFor the cores the
  // process may use): 0 when the program works alone, file by file.
  virtual size_t ReadAheadWorkers() = 0;
  // Whether those workers are threads, as on every host; a scripted PC may
  // run each work where it is started instead, the same run every time.
  virtual bool ReadAheadOnThreads() { return true; }
  // Makes a worker's thread; throws std::system_error, as std::thread
  // does, when the system cannot make one (a scripted PC can say so).
  virtual std::thread StartThread(std::function<void()> run) {
    return std::thread(std::move(run));
  }
  // Hand everything back (the terminal as it was found) and end.
  [[noreturn]] virtual void Exit(int status) = 0;
  // Hand everything back and end as a program that a Ctrl-C interrupted:
  // on the host by SIGINT itself, so that the shell sees status 130.
  [[noreturn]] virtual void EndByBreak() = 0;
};

}  // namespace pc
