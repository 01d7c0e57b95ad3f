// The PC that the program runs on, as the platform layer sees it.
//
// Machine is the one interface with more than one implementation: the host
// PC (the real terminal, file system and signals) and the scripted PC that
// tests drive. It offers the raw services of the hardware and of the host
// system; the BIOS and DOS interrupt services of vectors.cc are built on top
// of it, and nothing above platform/ calls it except through those services,
// video memory and the few start-up facts at the end of the class.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace pc {

// Result of a file or handle service: 0 for success, otherwise a DOS error
// number. DosIoError marks a device error that goes to the critical-error
// handler (EIO on the host).
enum DosError : int {
  kDosOk = 0,
  kDosFileNotFound = 2,
  kDosPathNotFound = 3,
  kDosTooManyOpenFiles = 4,
  kDosAccessDenied = 5,
  kDosInvalidHandle = 6,
  kDosNoMoreFiles = 18,
  kDosWriteFault = 0x1D,
  kDosIoError = 0x1F,  // general failure: a device error
};

// A device error answered with Cancel fails its call with this number plus
// the critical-error code; this layer reports every device error as the
// general failure.
constexpr int kDosCriticalErrorBase = 19;
constexpr int kCriticalGeneralFailure = 0x0C;
constexpr int kDosCancelledDeviceError =
    kDosCriticalErrorBase + kCriticalGeneralFailure;

// The exit status of a program that a Ctrl-C ended, as a shell reports
// it (128 plus the number of SIGINT); no ErrorCode gives it.
constexpr int kStatusEndedByBreak = 130;

class Machine {
 public:
  virtual ~Machine() = default;

  // --- Display: video memory and the BIOS video services -----------------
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
  virtual int VideoMode() = 0;          // BIOS 10h/0Fh, AL
  virtual void SetVideoMode(int mode) = 0;  // BIOS 10h/00h: clears
  virtual bool VgaClassAdapter() = 0;   // BIOS 10h/1Bh answer
  virtual bool AdapterRomSignature() = 0;  // 55h AAh at C000h:0000h
  virtual uint16_t EquipmentWord() = 0;    // BIOS 11h
  virtual uint8_t ReadPort(uint16_t port) = 0;
  virtual void SetInterruptsEnabled(bool enabled) = 0;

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

  // --- DOS console ---------------------------------------------------------
  virtual void Bell() = 0;  // always on the terminal, never standard output
  // DOS 06h with DL = FFh: one waiting console character, or -1.
  virtual int TakeConsoleCharacter() = 0;

  // --- DOS handles and the directory search -------------------------------
  // Writes to handle 1 (standard output). Sets written to the bytes taken.
  virtual int WriteStandardOutput(const uint8_t* data, size_t size,
                                  size_t& written) = 0;
  // Writes to handle 2 (standard error), as it is.
  virtual int WriteStandardError(const uint8_t* data, size_t size,
                                 size_t& written) = 0;
  // Find first / find next over the transfer area `area` of `area_size`
  // bytes, laid out as the DOS find-first data block.
  virtual int FindFirst(const std::string& mask, uint16_t attributes,
                        uint8_t* area, size_t area_size) = 0;
  virtual int FindNext(uint8_t* area, size_t area_size) = 0;
  virtual int OpenForReading(const std::string& path, uint16_t& handle) = 0;
  virtual int ReadHandle(uint16_t handle, uint8_t* buffer, size_t size,
                         size_t& got) = 0;
  virtual int CloseHandle(uint16_t handle) = 0;

  // --- Read-ahead ------------------------------------------------------------
  // Files read and prepared on other threads while the program works on
  // earlier ones. A work reads one file whole, outside DOS (no handle, no
  // device-error prompt), into the program's buffer, and calls the
  // program's `prepare` on the worker; the program takes the works back in
  // the order in which it started them.
  using Prepare = std::function<void(bool failed)>;
  // How many workers read ahead; 0 when the program works alone, file by
  // file. The program keeps at most kMostReadAheads works started and not
  // taken.
  static constexpr size_t kMostReadAheads = 256;
  virtual size_t ReadAheadWorkers() = 0;
  // Reads at most `limit` bytes of the file at `path` into `bytes` (`size`
  // as the directory search told it, so that a file no larger takes one
  // read) and calls `prepare`, with `failed` true when the file could not
  // be opened or read: the program then reads it itself, through DOS.
  // `bytes` must stay until the work is taken or dropped.
  virtual void StartReadAhead(const std::string& path, uint64_t size,
                              size_t limit, std::string& bytes,
                              Prepare prepare) = 0;
  // Waits until the oldest work started is done, and forgets it.
  virtual void TakeReadAhead() = 0;
  // Forgets every work not taken: those not begun never run; waits for the
  // running ones.
  virtual void DropReadAhead() = 0;

  // --- Start-up facts and the end -----------------------------------------
  // The command line's arguments after the program name, each one word as
  // the shell handed it over.
  virtual std::vector<std::string> Arguments() = 0;
  // Directory the program was installed in, with a trailing '/', or "".
  virtual std::string ProgramDirectory() = 0;
  // Reserve the run's memory block; pages are committed on first use.
  virtual uint8_t* ReserveMemory(size_t size) = 0;
  virtual size_t MemoryBlockSize() = 0;
  // Hand everything back (the terminal as it was found) and end.
  [[noreturn]] virtual void Exit(int status) = 0;
  // Hand everything back and end as a program that a Ctrl-C interrupted:
  // on the host by SIGINT itself, so that the shell sees status 130.
  [[noreturn]] virtual void EndByBreak() = 0;
};

}  // namespace pc
