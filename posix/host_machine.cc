// The host PC: the terminal's start and following, display, files, memory
// and the end of the run, each built on the platform files beside this
// one (the keyboard and standard output in files of their own).
#include "posix/host_machine.h"

#include <malloc.h>
#include <sched.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "platform/buffer_pool.h"
#include "platform/cp437.h"
#include "services/vectors.h"

namespace pc {
namespace {

constexpr int kReportTimeoutMs = 300;
// Cursor rows are bytes and row 127 hides the cursor, so the screen uses
// at most this many of the terminal's bottom rows; columns are a byte too.
constexpr int kMostRows = 126;
constexpr int kMostColumns = 255;
constexpr size_t kBlockSize = size_t{1} << 30;

bool StandardOutputIsPipe() {
  struct stat st;
  return fstat(1, &st) == 0 && (S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode));
}

// The cores this process may run on (1 when that cannot be told).
size_t UsableCores() {
  cpu_set_t cores;
  CPU_ZERO(&cores);
  if (sched_getaffinity(0, sizeof cores, &cores) != 0) return 1;
  return static_cast<size_t>(CPU_COUNT(&cores));
}

// Under a limit of the address space (ulimit -v), each thread that
// allocates gets an arena of the C library that reserves 64 MB of it, and
// keeps it after the thread ends: the workers share two, so that the memory
// a large file needs is there when the read-ahead gives way to the
// program's own read. (Without a limit nothing is changed: more arenas are
// faster.)
//
// A file's buffers of 2 MB and more (a large file of the modern reading) are
// mapped and unmapped as they come and go, whichever thread frees them:
// left to the C library, which raises that threshold to the largest block
// freed so far, they would stay in the workers' arenas after their files,
// and the memory of a large tree grow past the read-ahead's budget (the
// classic reading's, a megabyte at most, stay below it and are reused).
//
// Without a limit, an arena grows by 4 MB at a time and keeps as much
// when it shrinks. Grown a page run at a time, the workers' arenas made an
// mprotect call for nearly every file (a thousand on a directory of 8,700
// files), and each call takes the process's address-space lock for
// writing, stalling every other thread's page faults: a quarter of the
// run's time; with 4 MB they make about a hundred. A larger step (16 MB)
// was a tenth faster on a tree but kept each arena's freed pages, 15 MB
// more on sixteen copies of it. Each growth asks for that much address
// space more, so under a limit the growth stays a page run, and a run that
// fits without the step still fits.
//
// Where workers read ahead, the files' buffers of more than 64 KB come
// from the buffers' pool (buffer_pool.h): the blocks that files give back
// are kept for the next ones, up to the read-ahead's budget, rather than
// freed into one worker's arena (or unmapped) and asked for afresh by
// another, so that their pages are faulted in once. That is what the step
// of 16 MB had won, a tenth on the tree, by keeping freed pages in each
// arena; the pool keeps them once for all the workers. Gives whether the
// address space is limited.
bool ShareAddressSpace() {
  rlimit space;
  bool limited = getrlimit(RLIMIT_AS, &space) == 0 &&
                 space.rlim_cur != RLIM_INFINITY;
#if defined(M_ARENA_MAX)
  if (limited) mallopt(M_ARENA_MAX, 2);
#endif
#if defined(M_MMAP_THRESHOLD)
  mallopt(M_MMAP_THRESHOLD, 2 << 20);
#endif
#if defined(M_TOP_PAD)
  if (!limited) mallopt(M_TOP_PAD, 4 << 20);
#endif
  return limited;
}

}  // namespace

HostMachine::HostMachine(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) arguments_.emplace_back(argv[i]);
  read_ahead_workers_ = ReadAheadWorkersFor(UsableCores());
  bool limited = ShareAddressSpace();
  // The reader of a pipe or a socket may share the terminal (a pager does):
  // then the terminal is not touched at all, as if there were none.
  if (!StandardOutputIsPipe()) OpenTerminal(terminal_);
  InstallSignalHandlers();
  // The descriptors are shared once the terminal has its own: the
  // read-ahead gets what the program's own opens leave, or works not at
  // all when that is too little for a directory and a file.
  DescriptorShares shares = ProcessDescriptorShares();
  files_.walk.kept_levels = shares.kept_levels;
  files_.walk.ahead_descriptors = shares.read_ahead;
  if (shares.read_ahead < 2) read_ahead_workers_ = 0;
  // Where workers read ahead, the buffers their files give back are kept
  // for the next files, up to what the read-ahead may hold. Alone, one
  // file at a time keeps its own; and under a limit of the address space,
  // room kept for buffers would be room that nothing else could have.
  if (read_ahead_workers_ > 0 && !limited) SetBufferPoolLimit(kBufferPoolBytes);
  stdout_is_tty_ = isatty(1) != 0;
  last_input_ = Clock::now();
  if (!Terminal()) {
    ScreenInit(screen_, -1, 25, 80, 0);
    return;
  }
  stdout_shares_terminal_ = IsControllingTerminal(1);
  int rows = std::min(terminal_.rows, kMostRows);
  int columns = std::min(terminal_.columns, kMostColumns);
  ScreenInit(screen_, terminal_.fd, rows, columns, terminal_.rows - rows);
  decoder_.erase = terminal_.erase;
  int row = 0, column = 0;
  if (QueryCursor(row, column)) {
    row = std::clamp(row - screen_.row_offset, 0, rows - 1);
    ScreenPositionIs(screen_, row, column);
  } else {
    row = rows - 1;
    column = 0;
    screen_.cursor_row = row;
    screen_.cursor_column = 0;
    screen_.cursor_known = true;
  }
  start_row_ = hardware_row_ = row;
  start_column_ = hardware_column_ = column;
}

HostMachine::~HostMachine() { Finish(); }

void HostMachine::Finish() {
  if (finished_) return;
  finished_ = true;
  Flush();
  ScreenFinish(screen_);
  if (Terminal()) RestoreTerminal();
}

bool HostMachine::Follow() {
  if (!Terminal()) return false;
  bool continued = TakeContinued();
  bool resized = TakeResized();
  if (!continued && !resized) return false;
  FollowTerminal(continued, resized);
  return true;
}

void HostMachine::Flush() {
  Follow();
  if (screen_.fd >= 0) ScreenFlush(screen_);  // lines go out by themselves
}

long HostMachine::Frame() {
  Follow();
  if (screen_.fd < 0) return -1;
  long now = CoarseMilliseconds();
  ScreenFrame(screen_, now);
  return now;
}

// After a stop or a change of size the terminal's cursor is somewhere else
// (the shell wrote its lines; the terminal moved the text): the screen's
// row where the program is goes where the cursor is, and is drawn again
// there, so that the program goes on from there (a prompt and its typed
// text on one row). The new size takes effect at once; the console sees it
// at its next write.
void HostMachine::FollowTerminal(bool continued, bool resized) {
  int anchor = ScreenAnchorRow(screen_);
  // After a stop nothing is drawn, nor the cursor moved, before the
  // terminal has told where its cursor is now: what was drawn for it
  // before (out, and the cursor's place) would go to the rows the shell
  // has written on, and the answer would name them.
  bool cursor_known = screen_.cursor_known;
  if (continued) {
    screen_.out.clear();
    screen_.cursor_known = false;
    screen_.position_known = false;
    screen_.attribute = -1;
  }
  if (resized) {
    int rows = terminal_.rows, columns = terminal_.columns;
    if (TerminalSize(terminal_.fd, rows, columns)) {
      terminal_.rows = rows;
      terminal_.columns = columns;
      anchor = ScreenResize(screen_, rows, columns, kMostRows, kMostColumns,
                            anchor);
    }
  }
  int row = 0, column = 0;
  bool answered = QueryCursor(row, column);
  screen_.stops_seen = StopCount();
  screen_.cursor_known = cursor_known;
  if (!answered) {
    row = screen_.terminal_rows - 1;
    column = continued ? 1 : 0;  // after text, as far as is known
  }
  // After a stop the cursor's row is the shell's; after a change of size
  // it is the program's own.
  ScreenRedrawFrom(screen_, anchor, row, continued && column > 0);
}

bool HostMachine::Pump(int timeout_ms) {
  if (terminal_gone_) return false;
  std::string bytes;
  for (int round = 0; round < 16; ++round) {
    int got = ReadTerminal(terminal_.fd, round == 0 ? timeout_ms : 0, bytes);
    if (got < 0) {
      terminal_gone_ = true;
      return false;
    }
    if (got == 0) break;
  }
  if (!bytes.empty()) {
    DecodeBytes(decoder_, reinterpret_cast<const uint8_t*>(bytes.data()),
                bytes.size());
    last_input_ = Clock::now();
  }
  if (DecoderPending(decoder_) && Clock::now() - last_input_ >= kEscapeTimeout) {
    DecodeTimeout(decoder_);
  }
  return true;
}

bool HostMachine::QueryCursor(int& row, int& column) {
  if (!Terminal() || terminal_gone_) return false;
  ScreenFlush(screen_);
  decoder_.awaiting_report = true;
  decoder_.report_ready = false;
  static constexpr char kAsk[] = "\x1b[6n";
  if (WriteAll(terminal_.fd, kAsk, sizeof kAsk - 1) != 0) {
    decoder_.awaiting_report = false;
    return false;
  }
  auto deadline = Clock::now() + std::chrono::milliseconds(kReportTimeoutMs);
  while (!decoder_.report_ready) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - Clock::now());
    if (left.count() <= 0) break;
    std::string bytes;
    int got = ReadTerminal(terminal_.fd, static_cast<int>(left.count()), bytes);
    if (got < 0) {
      terminal_gone_ = true;
      break;
    }
    if (got > 0) {
      DecodeBytes(decoder_, reinterpret_cast<const uint8_t*>(bytes.data()),
                  bytes.size());
      last_input_ = Clock::now();
    }
  }
  decoder_.awaiting_report = false;
  if (!decoder_.report_ready) return false;
  decoder_.report_ready = false;
  row = std::clamp(decoder_.report_row - 1, 0, screen_.terminal_rows - 1);
  column = std::clamp(decoder_.report_column - 1, 0, screen_.columns - 1);
  return true;
}

// --- Display ---------------------------------------------------------------

int HostMachine::ScreenColumns() { return screen_.columns; }
int HostMachine::ScreenRows() { return screen_.rows; }

void HostMachine::StartCursor(int& row, int& column) {
  row = start_row_;
  column = start_column_;
}

void HostMachine::PutCell(int row, int column, uint8_t character,
                          uint8_t attribute) {
  ScreenPut(screen_, row, column, character, attribute);
}

void HostMachine::ScrollUp(int top, int left, int bottom, int right,
                           uint8_t attribute) {
  ScreenScroll(screen_, top, left, bottom, right, attribute);
}

void HostMachine::SetHardwareCursor(int row, int column) {
  Follow();
  ScreenSetCursor(screen_, row, column);
  Frame();
  hardware_row_ = row;
  hardware_column_ = column;
  stdout_written_ = false;
}

void HostMachine::GetHardwareCursor(int& row, int& column) {
  Follow();  // (asking the terminal draws the frame first)
  if (stdout_shares_terminal_ && stdout_written_) {
    stdout_written_ = false;
    int r = 0, c = 0;
    if (!QueryCursor(r, c)) {
      r = screen_.terminal_rows - 1;
      c = 0;
    }
    // The text went through the terminal and may have scrolled it: the
    // screen row of the cursor is kept when it is still on the screen,
    // else the screen moves with the cursor to the nearest row.
    int screen_row = std::clamp(r - screen_.row_offset, 0, screen_.rows - 1);
    screen_.row_offset = r - screen_row;
    r = screen_row;
    ScreenPositionIs(screen_, r, c);
    hardware_row_ = r;
    hardware_column_ = c;
  }
  row = hardware_row_;
  column = hardware_column_;
}

// --- Files -------------------------------------------------------------------

int HostMachine::FindFirst(const std::string& mask, uint16_t attributes,
                           uint8_t* area, size_t area_size) {
  return HostFindFirst(files_, mask, attributes, area, area_size);
}

int HostMachine::FindNext(uint8_t* area, size_t area_size) {
  return HostFindNext(files_, area, area_size);
}

int HostMachine::OpenFile(const std::string& path, HostFile& file) {
  return HostOpenFile(files_, path, file);
}

int HostMachine::ReadFile(HostFile file, uint8_t* buffer, size_t size,
                          size_t& got) {
  return HostReadFile(file, buffer, size, got);
}

void HostMachine::CloseFile(HostFile file) { HostCloseFile(file); }

int HostMachine::CreateOutputFile(const std::string& path, HostFile& file) {
  return HostCreateFile(path, file);
}

int HostMachine::WriteOutputFile(HostFile file, const uint8_t* data,
                                 size_t size, size_t& written) {
  return HostWriteFile(file, data, size, written);
}

Machine::WholeRead HostMachine::WholeFileRead(const std::string& path,
                                              uint64_t, size_t limit,
                                              AdmitRead admit) {
  // Made here, where the searches live; the size comes from the file.
  return HostWholeFileRead(files_, path, limit, std::move(admit));
}

Machine::WholeRead HostMachine::WholeFileReadIn(size_t place,
                                                const std::string& path,
                                                uint64_t, size_t limit,
                                                AdmitRead admit) {
  if (place >= reads_.size()) reads_.resize(place + 1);
  if (reads_[place] == nullptr) {
    reads_[place] = std::make_unique<HostReadParts>();
  }
  HostReadParts* parts = reads_[place].get();
  MakeHostRead(files_, path, limit, std::move(admit), *parts);
  // One pointer: held in the function itself, with no allocation.
  return [parts](FileBytes& bytes) { return RunHostRead(*parts, bytes); };
}

void HostMachine::ForgetWholeReads() {
  for (std::unique_ptr<HostReadParts>& parts : reads_) {
    if (parts == nullptr) continue;
    parts->pin = nullptr;
    parts->admit = nullptr;
  }
}

bool HostMachine::FileSizeNow(const std::string& path, uint64_t& size) {
  return HostFileSizeNow(files_, path, size);
}

FileNow HostMachine::ReadFileNow(const std::string& path, size_t limit,
                                 FileBytes& bytes) {
  return HostReadFileNow(files_.walk, path, limit, bytes);
}

// --- Start-up facts and the end ----------------------------------------------

std::vector<std::string> HostMachine::Arguments() { return arguments_; }

std::string HostMachine::ProgramDirectory() {
  std::string path(PATH_MAX, '\0');
  ssize_t n = readlink("/proc/self/exe", path.data(), path.size());
  if (n <= 0) return "";
  path.resize(static_cast<size_t>(n));
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}

uint8_t* HostMachine::ReserveMemory(size_t size) {
  void* block = mmap(nullptr, size, PROT_READ | PROT_WRITE,
                     MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (block == MAP_FAILED) return nullptr;
  // Huge pages only where nothing reads ahead. A fresh huge page is
  // cleared whole on the program's thread the moment the records first
  // touch it; when the system has to find and clear a new one (a run
  // started after a pause, not straight after another) that stalls the
  // scan for milliseconds, and with workers they all wait on it. Alone,
  // the thread clears the same bytes either way, in fewer faults.
  if (read_ahead_workers_ == 0) madvise(block, size, MADV_HUGEPAGE);
  return static_cast<uint8_t*>(block);
}

size_t HostMachine::MemoryBlockSize() { return kBlockSize; }

size_t HostMachine::ReadAheadWorkers() { return read_ahead_workers_; }

void HostMachine::Exit(int status) {
  Finish();
  std::fflush(stdout);
  std::fflush(stderr);
  std::exit(status);
}

void HostMachine::EndByBreak() {
  Finish();
  std::fflush(stdout);
  std::fflush(stderr);
  EndBySignal(SIGINT);
}

}  // namespace pc
