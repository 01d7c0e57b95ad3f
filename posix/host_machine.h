// The host PC: the real terminal, file system, memory and signals behind
// the Machine interface.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/key_decoder.h"
#include "platform/machine.h"
#include "posix/host_files.h"
#include "posix/host_screen.h"
#include "posix/host_terminal.h"

namespace pc {

class HostMachine final : public Machine {
 public:
  HostMachine(int argc, char** argv);
  ~HostMachine() override;
  HostMachine(const HostMachine&) = delete;
  HostMachine& operator=(const HostMachine&) = delete;

  int ScreenColumns() override;
  int ScreenRows() override;
  bool DisplaySeenByRows() override { return !Terminal(); }
  void StartCursor(int& row, int& column) override;
  void PutCell(int row, int column, uint8_t character,
               uint8_t attribute) override;
  void ScrollUp(int top, int left, int bottom, int right,
                uint8_t attribute) override;
  void SetHardwareCursor(int row, int column) override;
  void GetHardwareCursor(int& row, int& column) override;
  bool HasKeyboard() override;
  bool KeyWaiting() override;
  uint16_t ReadKey() override;
  void Idle() override;
  // Without a terminal the idle call draws nothing and no key can come.
  bool QuietPolls() override { return !Terminal() && screen_.fd < 0; }
  void Bell() override;
  int TakeConsoleCharacter() override;
  int WriteStandardOutput(const uint8_t* data, size_t size,
                          size_t& written) override;
  int WriteStandardError(const uint8_t* data, size_t size,
                         size_t& written) override;
  bool StandardOutputIsConsole() override { return stdout_is_tty_; }
  void SetStandardOutputRaw(bool raw) override { stdout_raw_ = raw; }
  int FindFirst(const std::string& mask, uint16_t attributes, uint8_t* area,
                size_t area_size) override;
  int FindNext(uint8_t* area, size_t area_size) override;
  int OpenFile(const std::string& path, HostFile& file) override;
  int ReadFile(HostFile file, uint8_t* buffer, size_t size,
               size_t& got) override;
  void CloseFile(HostFile file) override;
  int CreateOutputFile(const std::string& path, HostFile& file) override;
  int WriteOutputFile(HostFile file, const uint8_t* data, size_t size,
                      size_t& written) override;
  WholeRead WholeFileRead(const std::string& path, uint64_t size,
                          size_t limit, AdmitRead admit) override;
  WholeRead WholeFileReadIn(size_t place, const std::string& path,
                            uint64_t size, size_t limit,
                            AdmitRead admit) override;
  void ForgetWholeReads() override;
  bool FileSizeNow(const std::string& path, uint64_t& size) override;
  FileNow ReadFileNow(const std::string& path, size_t limit,
                      FileBytes& bytes) override;
  std::vector<std::string> Arguments() override;
  std::string ProgramDirectory() override;
  uint8_t* ReserveMemory(size_t size) override;
  size_t MemoryBlockSize() override;
  size_t ReadAheadWorkers() override;
  [[noreturn]] void Exit(int status) override;
  [[noreturn]] void EndByBreak() override;

 private:
  using Clock = std::chrono::steady_clock;
  // An escape sequence's bytes come within this of each other; a lone Esc
  // is a key of its own after it.
  static constexpr auto kEscapeTimeout = std::chrono::milliseconds(30);

  bool Terminal() const { return terminal_.fd >= 0; }
  // A stop and continue, or a new size, since the last look: the screen
  // follows the terminal. Tells whether it did.
  bool Follow();
  // Follows the terminal and sends the screen's frame: now (Flush), or
  // when one is due (Frame, which gives the coarse clock's reading it
  // went by, or -1 without a terminal's screen).
  void Flush();
  long Frame();
  // Reads what the terminal has sent within `timeout_ms` into the decoder
  // and applies the escape timeout. False when the terminal is gone.
  bool Pump(int timeout_ms);
  // Asks the terminal where its cursor is (ESC [ 6 n), in terminal rows
  // and columns from 0.
  bool QueryCursor(int& row, int& column);
  void FollowTerminal(bool continued, bool resized);
  void Finish();

  std::vector<std::string> arguments_;
  HostTerminal terminal_;
  HostScreen screen_;
  KeyDecoder decoder_;
  HostFiles files_;
  // The parts of the reads made for each place (WholeFileReadIn), each
  // where it was first made.
  std::vector<std::unique_ptr<HostReadParts>> reads_;
  size_t read_ahead_workers_ = 0;  // from the cores this process may use
  Clock::time_point last_input_;
  long last_look_tick_ = -1;  // CoarseTick() when KeyWaiting last looked
  // The idle call has just framed, by this reading of the coarse clock
  // (-1 without a terminal's screen), and no key check has come since.
  bool idle_framed_ = false;
  long idle_tick_ = -1;
  bool terminal_gone_ = false;
  int start_row_ = 0, start_column_ = 0;
  int hardware_row_ = 0, hardware_column_ = 0;  // as last set or found
  bool stdout_is_tty_ = false;
  bool stdout_raw_ = false;  // CR and LF shown as glyphs too
  bool stdout_shares_terminal_ = false;
  bool stdout_written_ = false;  // to the shared terminal, since last asked
  int console_scan_ = -1;        // second half of an extended console key
  bool finished_ = false;
};

}  // namespace pc
