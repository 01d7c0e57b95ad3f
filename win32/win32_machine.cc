// The Windows host PC: display, keyboard, standard output, files, memory
// and the end of the run, each built on the win32_ files beside this one.
#include "win32/win32_machine.h"

#include <windows.h>
#include <shellapi.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "platform/pc_keys.h"
#include "platform/utf16.h"
#include "services/vectors.h"

namespace pc {
namespace {

// Cursor rows are bytes and row 127 hides the cursor, so the screen uses at
// most this many of the window's bottom rows; columns are a byte too.
constexpr int kMostRows = 126;
constexpr int kMostColumns = 255;
constexpr size_t kBlockSize = size_t{1} << 30;

}  // namespace

Win32Machine::Win32Machine() {
  // The cores this process may run on.
  DWORD_PTR process = 0, system = 0;
  if (GetProcessAffinityMask(GetCurrentProcess(), &process, &system)) {
    read_ahead_workers_ = ReadAheadWorkersFor(
        static_cast<size_t>(__builtin_popcountll(process)));
  }
  int count = 0;
  if (LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &count)) {
    for (int i = 1; i < count; ++i) arguments_.push_back(Utf16ToUtf8(argv[i]));
    LocalFree(argv);
  }
  stdout_ = GetStdHandle(STD_OUTPUT_HANDLE);
  stderr_ = GetStdHandle(STD_ERROR_HANDLE);
  InstallBreakHandler();
  stdout_is_console_ = IsConsoleHandle(stdout_);
  bool stdout_is_pipe =
      stdout_ != nullptr && stdout_ != INVALID_HANDLE_VALUE &&
      GetFileType(stdout_) == FILE_TYPE_PIPE;
  if (stdout_is_pipe || !OpenConsole(console_)) {
    LineScreenInit(lines_, 25, 80);
    return;
  }
  Win32ScreenInit(screen_, console_.output, kMostRows, kMostColumns,
                  console_.cursor_size, start_row_, start_column_);
  hardware_row_ = start_row_;
  hardware_column_ = start_column_;
}

Win32Machine::~Win32Machine() { Finish(); }

void Win32Machine::Finish() {
  if (finished_) return;
  finished_ = true;
  if (Console()) {
    Flush(true);
    // Every ending leaves the cursor at the start of a line.
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (GetConsoleScreenBufferInfo(console_.output, &info) &&
        info.dwCursorPosition.X != 0) {
      WriteConsoleText(console_.output, L"\r\n");
    }
    RestoreConsole(console_);
  } else {
    WriteLines(LineFinish(lines_));
  }
}

void Win32Machine::Flush(bool now) {
  if (!Console()) return;
  unsigned long long tick = GetTickCount64();
  if (!now && tick == last_flush_tick_) return;
  last_flush_tick_ = tick;
  Win32ScreenFlush(screen_);
}

void Win32Machine::WriteLines(const std::string& lines) {
  if (!lines.empty()) WriteText(stderr_, lines);
}

// --- Display ---------------------------------------------------------------

int Win32Machine::ScreenColumns() {
  return Console() ? screen_.columns : lines_.columns;
}
int Win32Machine::ScreenRows() { return Console() ? screen_.rows : lines_.rows; }

void Win32Machine::StartCursor(int& row, int& column) {
  row = start_row_;
  column = start_column_;
}

void Win32Machine::PutCell(int row, int column, uint8_t character,
                           uint8_t attribute) {
  if (Console()) {
    Win32ScreenPut(screen_, row, column, character, attribute);
  } else {
    WriteLines(LinePut(lines_, row, column, character, attribute));
  }
}

void Win32Machine::ScrollUp(int top, int left, int bottom, int right,
                            uint8_t attribute) {
  if (Console()) {
    Win32ScreenScroll(screen_, top, left, bottom, right, attribute);
  } else {
    WriteLines(LineScroll(lines_, top, left, bottom, right, attribute));
  }
}

void Win32Machine::SetHardwareCursor(int row, int column) {
  if (Console()) {
    Win32ScreenSetCursor(screen_, row, column);
  } else {
    WriteLines(LineSetCursor(lines_, row, column));
  }
  hardware_row_ = row;
  hardware_column_ = column;
  stdout_written_ = false;
}

void Win32Machine::GetHardwareCursor(int& row, int& column) {
  Flush(true);
  if (Console() && stdout_is_console_ && stdout_written_) {
    stdout_written_ = false;
    Win32ScreenResync(screen_, hardware_row_, hardware_column_);
  }
  row = hardware_row_;
  column = hardware_column_;
}

// --- Keyboard --------------------------------------------------------------

bool Win32Machine::HasKeyboard() { return Console() && !input_gone_; }

bool Win32Machine::KeyWaiting() {
  Flush(false);
  if (!keys_.empty() || !HasKeyboard()) return !keys_.empty();
  // Asked at most once a tick of the system clock (10 to 16 ms): a poll
  // with no key then costs no console call.
  unsigned long long tick = GetTickCount64();
  if (tick == last_look_tick_) return false;
  last_look_tick_ = tick;
  if (!ReadConsoleKeys(console_, 0, keys_)) input_gone_ = true;
  return !keys_.empty();
}

uint16_t Win32Machine::ReadKey() {
  Flush(true);
  long breaks = BreakCount();
  for (;;) {
    if (!keys_.empty()) {
      uint16_t key = keys_.front();
      keys_.pop_front();
      return key;
    }
    if (BreakNoted() || BreakCount() != breaks) return 0x0000;
    // Without a console no key can come: Esc ends whatever waits.
    if (!HasKeyboard()) return kKeyEscape;
    if (!ReadConsoleKeys(console_, -1, keys_)) input_gone_ = true;
  }
}

void Win32Machine::Idle() { Flush(false); }

// --- DOS console -----------------------------------------------------------

void Win32Machine::Bell() {
  if (!Console()) return;
  Flush(true);
  WriteConsoleText(console_.output, L"\a");
}

int Win32Machine::TakeConsoleCharacter() {
  if (console_scan_ >= 0) {
    int scan = console_scan_;
    console_scan_ = -1;
    return scan;
  }
  if (!KeyWaiting()) return -1;
  uint16_t key = keys_.front();
  keys_.pop_front();
  if ((key & 0xFF) == 0) console_scan_ = key >> 8;
  return key & 0xFF;
}

// --- Standard output -------------------------------------------------------

int Win32Machine::WriteStandardOutput(const uint8_t* data, size_t size,
                                      size_t& written) {
  written = 0;
  unsigned long error = 0;
  if (!stdout_is_console_) {
    size_t done = 0;
    while (done < size && error == 0) {
      DWORD n = 0;
      DWORD want = static_cast<DWORD>(std::min<size_t>(size - done, 1 << 16));
      if (!WriteFile(stdout_, data + done, want, &n, nullptr)) {
        error = GetLastError();
      } else if (n == 0) {
        error = ERROR_WRITE_FAULT;
      }
      done += n;
    }
    written = done;
  } else {
    // The console shows every byte as its glyph, never as a control code;
    // CR and LF end lines, but in raw mode.
    Flush(true);
    bool line_ends = !stdout_raw_;
    std::wstring text;
    text.reserve(size);
    for (size_t i = 0; i < size; ++i) {
      uint8_t b = data[i];
      bool plain = (b >= 0x20 && b < 0x7F) ||
                   ((b == 0x0D || b == 0x0A) && line_ends);
      text += plain ? static_cast<wchar_t>(b) : Cp437Unit(b);
    }
    error = WriteConsoleText(stdout_, text);
    if (error == 0) written = size;
    stdout_written_ = true;
  }
  return error == 0 ? kDosOk : DosErrorOf(error);
}

int Win32Machine::WriteStandardError(const uint8_t* data, size_t size,
                                     size_t& written) {
  Flush(true);
  written = 0;
  unsigned long error = 0;
  while (written < size && error == 0) {
    DWORD n = 0;
    DWORD want = static_cast<DWORD>(std::min<size_t>(size - written, 1 << 16));
    if (stderr_ == nullptr || !WriteFile(stderr_, data + written, want, &n,
                                         nullptr)) {
      error = stderr_ == nullptr ? ERROR_INVALID_HANDLE : GetLastError();
    } else if (n == 0) {
      error = ERROR_WRITE_FAULT;
    }
    written += n;
  }
  return error == 0 ? kDosOk : DosErrorOf(error);
}

// --- Files -----------------------------------------------------------------

int Win32Machine::FindFirst(const std::string& mask, uint16_t attributes,
                            uint8_t* area, size_t area_size) {
  return Win32FindFirst(files_, mask, attributes, area, area_size);
}

int Win32Machine::FindNext(uint8_t* area, size_t area_size) {
  return Win32FindNext(files_, area, area_size);
}

int Win32Machine::OpenFile(const std::string& path, HostFile& file) {
  void* handle = nullptr;
  int error = Win32OpenFound(files_, path, handle);
  file = reinterpret_cast<HostFile>(handle);
  return error;
}

int Win32Machine::ReadFile(HostFile file, uint8_t* buffer, size_t size,
                           size_t& got) {
  return Win32ReadFile(reinterpret_cast<void*>(file), buffer, size, got);
}

void Win32Machine::CloseFile(HostFile file) {
  Win32CloseFile(reinterpret_cast<void*>(file));
}

int Win32Machine::CreateOutputFile(const std::string& path, HostFile& file) {
  void* handle = nullptr;
  int error = Win32CreateFile(path, handle);
  file = reinterpret_cast<HostFile>(handle);
  return error;
}

int Win32Machine::WriteOutputFile(HostFile file, const uint8_t* data,
                                  size_t size, size_t& written) {
  return Win32WriteFile(reinterpret_cast<void*>(file), data, size, written);
}

Machine::WholeRead Win32Machine::WholeFileRead(const std::string& path,
                                               uint64_t size, size_t limit,
                                               AdmitRead admit) {
  // Made here, where the searches live. They always tell sizes here: the
  // read goes by the size told, and no more than one byte past it.
  uint64_t most = size < limit ? size + 1 : limit;
  return [read = Win32WholeFileRead(files_, path, size, static_cast<size_t>(most)),
          size, admit = std::move(admit)](FileBytes& bytes) {
    WholeReadResult result;
    result.size = size;
    if (admit && !admit(size)) return result;
    result.read = read(bytes);
    return result;
  };
}

FileNow Win32Machine::ReadFileNow(const std::string& path, size_t limit,
                                  FileBytes& bytes) {
  return Win32ReadFileNow(path, limit, bytes);
}

// --- Start-up facts and the end --------------------------------------------

std::vector<std::string> Win32Machine::Arguments() { return arguments_; }

std::string Win32Machine::ProgramDirectory() {
  std::wstring path(32768, L'\0');
  DWORD n = GetModuleFileNameW(nullptr, path.data(),
                               static_cast<DWORD>(path.size()));
  if (n == 0 || n >= path.size()) return "";
  path.resize(n);
  size_t cut = path.find_last_of(L"\\/");
  return cut == std::wstring::npos ? "" : Utf16ToUtf8(path.substr(0, cut + 1));
}

uint8_t* Win32Machine::ReserveMemory(size_t size) {
  // Committed at once: Windows gives a committed page memory only when it
  // is first touched, so the block costs what the run uses.
  block_ = VirtualAlloc(nullptr, size, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
  block_size_ = block_ != nullptr ? size : 0;
  return static_cast<uint8_t*>(block_);
}

size_t Win32Machine::MemoryBlockSize() { return kBlockSize; }

size_t Win32Machine::ReadAheadWorkers() { return read_ahead_workers_; }

void Win32Machine::Exit(int status) {
  Finish();
  std::fflush(stdout);
  std::fflush(stderr);
  ExitProcess(static_cast<UINT>(status));
}

void Win32Machine::EndByBreak() {
  // The status by which Windows tells that Ctrl-C ended a program.
  Finish();
  std::fflush(stdout);
  std::fflush(stderr);
  ExitProcess(static_cast<UINT>(STATUS_CONTROL_C_EXIT));
}

}  // namespace pc
