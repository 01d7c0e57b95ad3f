// The scripted PC for tests: a fixed screen of cells, a key script, files
// held in memory, captured standard output and injectable faults. Exit
// throws ProgramEnded instead of ending the process.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/machine.h"

namespace pc {

struct ProgramEnded {
  int status;
};

// In a key script: a Ctrl-Break at that point.
constexpr uint16_t kScriptedBreak = 0xFFFF;

struct ScriptedFile {
  std::string content;
  bool regular = true;       // false: a directory, FIFO or the like
  bool vanished = false;     // listed by find first, then gone at open
  // Listed by a find first that told no size, then gone before anything
  // asked about it: it has no size to be had, and its open fails.
  bool gone_after_listing = false;
  bool unreadable = false;   // open fails (permissions)
  int read_errors = 0;       // the next reads that fail with a device error
  bool break_in_read = false;  // a break arrives during the first read
  double reported_size = -1; // size told by the search; -1: content size
  // A worker's read of it runs out of memory (throws std::bad_alloc), and
  // so do the program's own next reads of it, as many.
  bool read_ahead_out_of_memory = false;
  int out_of_memory_reads = 0;
  // Handing it to a worker runs out of memory on the program's thread:
  // the whole-file read for it throws std::bad_alloc where it is made.
  bool hand_over_out_of_memory = false;
};

class ScriptedMachine : public Machine {
 public:
  ScriptedMachine(int rows = 25, int columns = 80);
  ~ScriptedMachine() override;

  // --- What a test sets up -------------------------------------------------
  int rows, columns;
  int start_row = 0, start_column = 0;
  // The display adapter: Machine::adapter.
  bool keyboard = true;
  bool display_seen_by_rows = false;  // as a host with no terminal
  // Tells the program at installation that Idle and KeyWaiting do nothing
  // (as a host with no terminal): they are still counted when entered.
  bool quiet_polls = false;
  std::vector<std::string> arguments;
  std::string program_directory;
  size_t memory_size = 1 << 20;
  bool memory_fails = false;  // the block cannot be had at start
  // Keys, (scan << 8) | character. kScriptedBreak stands for a Ctrl-Break
  // at that point of the script (it delivers the break and puts the key
  // 0000h into the buffer).
  std::deque<uint16_t> keys;
  // Keys released only after this many polls (idle calls) have been made:
  // (poll count, key). Lets a test press a key in the middle of a scan.
  std::multimap<long, uint16_t> timed_keys;
  // A break delivered at the idle call with this number (-1: never).
  long break_at_idle = -1;
  // A break delivered during the find first / find next call with this
  // number, counted from 1 (-1: never).
  int break_at_search = -1;
  // The find first / find next call with this number runs out of memory
  // (throws std::bad_alloc), as a host's listing may (-1: never).
  int out_of_memory_at_search = -1;
  int searches = 0;
  // Every find first: its mask and the attributes it asked with.
  std::vector<std::pair<std::string, uint16_t>> search_log;
  // Files by path, as the program opens them ("dir/NAME.PAS"). A
  // directory is every path part in front of a "/"; find first in one that
  // holds no file fails with kDosPathNotFound.
  std::map<std::string, ScriptedFile> files;
  // Paths where a file cannot be created (CreateOutputFile refuses them);
  // a file created elsewhere goes into `files`.
  std::set<std::string> unwritable_paths;
  // Directories ("dir/sub/", with '/') whose find first fails with this
  // DOS error (one that cannot be read, or too many files open).
  std::map<std::string, int> directory_errors;
  // Other spellings of a directory's path ("./src/" for "src/"): a path
  // that begins with one is the path with the directory's own spelling in
  // its place. Each directory has a number of its own, which the searches
  // tell, as a host numbers each directory whatever the spelling.
  std::map<std::string, std::string> directory_aliases;
  // Read-ahead: how many workers the machine claims (0: the program works
  // file by file), and whether they are real threads; without, each work
  // runs at once, where it is started, so that a run is the same every
  // time. A file with a fault (gone, unreadable, read errors to come) is
  // never read ahead: the program reads it itself, and meets the fault.
  size_t read_ahead_workers = 0;
  bool read_ahead_threads = false;
  // How many more threads the system can make (-1: any number); after
  // them StartThread fails as a thread limit makes std::thread fail.
  int threads_that_start = -1;
  int read_aheads = 0;  // whole-file reads made
  size_t largest_read_ahead = 0;  // the most bytes one of them may read
  // Standard output: the bytes taken, and a capacity after which writes fail
  // (as on a full disk); -1 for no limit. write_errors fail with EIO.
  long stdout_capacity = -1;
  int stdout_write_errors = 0;
  bool stdout_short_write = false;  // accept nothing instead of failing
  // Standard output is the console; what was written to it in raw mode
  // is also kept apart, a piece a write.
  bool stdout_console = false;
  std::vector<std::string> stdout_raw_writes;

  // --- What a test reads back ---------------------------------------------
  std::vector<uint8_t> cell_chars, cell_attrs;
  std::string stdout_bytes;
  std::string stderr_bytes;
  int bells = 0;
  int hardware_row = 0, hardware_column = 0;
  bool hardware_cursor_visible = true;
  long cells_put = 0;
  long idle_calls = 0;
  int retrace_waits = 0;       // times the status port was read
  int interrupts_disabled = 0; // times interrupts were switched off
  int exit_status = -1;

  std::string Row(int row) const;  // trailing blanks trimmed
  std::string Screen() const;      // every row up to the last non-empty, LF-joined

  // --- Machine -------------------------------------------------------------
  int ScreenColumns() override;
  bool DisplaySeenByRows() override { return display_seen_by_rows; }
  bool QuietPolls() override { return quiet_polls; }
  int ScreenRows() override;
  void StartCursor(int& row, int& column) override;
  void PutCell(int row, int column, uint8_t character,
               uint8_t attribute) override;
  void ScrollUp(int top, int left, int bottom, int right,
                uint8_t attribute) override;
  void SetHardwareCursor(int row, int column) override;
  void GetHardwareCursor(int& row, int& column) override;
  uint8_t ReadPort(uint16_t port) override;
  void SetInterruptsEnabled(bool enabled) override;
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
  bool StandardOutputIsConsole() override { return stdout_console; }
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
  bool FileSizeNow(const std::string& path, uint64_t& size) override;
  // A file with a fault to come (read errors, a break or a shortage of
  // memory in a read) is `unsure`: the program meets the fault through DOS.
  FileNow ReadFileNow(const std::string& path, size_t limit,
                      FileBytes& bytes) override;
  std::vector<std::string> Arguments() override;
  std::string ProgramDirectory() override;
  uint8_t* ReserveMemory(size_t size) override;
  size_t MemoryBlockSize() override;
  size_t ReadAheadWorkers() override;
  bool ReadAheadOnThreads() override;
  std::thread StartThread(std::function<void()> run) override;
  [[noreturn]] void Exit(int status) override;
  [[noreturn]] void EndByBreak() override;

 private:
  void ReleaseTimedKeys();
  bool retrace_phase_ = false;
  bool stdout_raw_ = false;
  // The running search: its names, a directory's marked with a final '/'.
  std::vector<std::string> search_;
  size_t search_next_ = 0;
  std::string search_dir_;
  uint32_t search_number_ = 0;
  bool search_sizes_later_ = false;  // the search tells no sizes
  // The size a search tells of the file, or its descriptor.
  static uint64_t TellsSize(const ScriptedFile& f);
  std::map<std::string, uint32_t> directory_numbers_;
  // `path` with '/' for '\' and an alias at its start replaced.
  std::string Resolved(std::string path) const;
  struct Open {
    std::string path;
    size_t position = 0;
  };
  std::map<HostFile, Open> open_;
  // ReadFileNow reads `files` from any thread: it and the program's file
  // calls that change them hold this.
  std::mutex files_lock_;
  HostFile next_file_ = 1;
  std::vector<uint8_t> memory_;
};

}  // namespace pc
