// The Windows host PC: the console, file system, memory and breaks behind
// the Machine interface. Without a console, or with standard output a pipe
// (its reader may share the console), the screen goes to standard error as
// plain lines and no key ever arrives.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "platform/line_screen.h"
#include "platform/machine.h"
#include "win32/win32_console.h"
#include "win32/win32_files.h"
#include "win32/win32_screen.h"

namespace pc {

class Win32Machine final : public Machine {
 public:
  Win32Machine();
  ~Win32Machine() override;
  Win32Machine(const Win32Machine&) = delete;
  Win32Machine& operator=(const Win32Machine&) = delete;

  int ScreenColumns() override;
  int ScreenRows() override;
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
  void Bell() override;
  int TakeConsoleCharacter() override;
  int WriteStandardOutput(const uint8_t* data, size_t size,
                          size_t& written) override;
  int WriteStandardError(const uint8_t* data, size_t size,
                         size_t& written) override;
  bool StandardOutputIsConsole() override { return stdout_is_console_; }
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
  bool Console() const { return console_.output != nullptr; }
  // Sends what the screen holds; with `now` false at most once a clock
  // tick, as the program polls on every string it writes.
  void Flush(bool now);
  void WriteLines(const std::string& lines);
  void Finish();

  std::vector<std::string> arguments_;
  Win32Console console_;
  Win32Screen screen_;
  LineScreen lines_;  // without a console
  Win32Files files_;
  size_t read_ahead_workers_ = 0;  // from the cores this process may use
  std::deque<uint16_t> keys_;
  void* stdout_ = nullptr;
  void* stderr_ = nullptr;
  bool stdout_is_console_ = false;
  bool stdout_raw_ = false;  // CR and LF shown as glyphs too
  bool stdout_written_ = false;  // to the console, since the cursor was known
  bool input_gone_ = false;
  unsigned long long last_flush_tick_ = 0;
  unsigned long long last_look_tick_ = 0;
  int start_row_ = 0, start_column_ = 0;
  int hardware_row_ = 0, hardware_column_ = 0;  // as last set or found
  int console_scan_ = -1;  // second half of an extended console key
  size_t block_size_ = 0;
  void* block_ = nullptr;
  bool finished_ = false;
};

}  // namespace pc
