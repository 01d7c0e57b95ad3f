// Console handles, modes, the break and key input. The break handler runs
// on a thread of its own that Windows starts for each event; it touches
// only atomics and an event object.
#include "win32/win32_console.h"

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <string_view>

#include "platform/utf16.h"
#include "services/vectors.h"

namespace pc {
namespace {

// Only ever goes up, so a caller sees a break by comparing two BreakCount() values.
std::atomic<long> g_break_count{0};
HANDLE g_wake = nullptr;  // set by the break handler to end a wait

BOOL WINAPI OnConsoleEvent(DWORD event) {
  if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) {
    return FALSE;  // closing, logoff, shutdown: Windows ends the process
  }
  // The break is noted and counted before the event is set, so a wait that it wakes already finds
  // both done. TRUE then keeps Windows from its default handling, which would end the process.
  NoteBreak();
  g_break_count.fetch_add(1);
  if (g_wake != nullptr) SetEvent(g_wake);
  return TRUE;
}

HANDLE OpenDevice(const wchar_t* name) {
  HANDLE h = CreateFileW(name, GENERIC_READ | GENERIC_WRITE,
                         FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                         OPEN_EXISTING, 0, nullptr);
  // CreateFileW reports failure as INVALID_HANDLE_VALUE; with nullptr instead, the callers and
  // Win32Console have a single mark for "no handle".
  return h == INVALID_HANDLE_VALUE ? nullptr : h;
}

}  // namespace

bool OpenConsole(Win32Console& c) {
  HANDLE in = OpenDevice(L"CONIN$");
  HANDLE out = OpenDevice(L"CONOUT$");
  DWORD mode = 0;
  CONSOLE_SCREEN_BUFFER_INFO info;
  // Nothing is stored in `c` until every check has passed, so a failure leaves it as it was and
  // closes whichever handle did open.
  if (in == nullptr || out == nullptr || !GetConsoleMode(in, &mode) ||
      !GetConsoleScreenBufferInfo(out, &info)) {
    if (in != nullptr) CloseHandle(in);
    if (out != nullptr) CloseHandle(out);
    return false;
  }
  c.input = in;
  c.output = out;
  c.saved_input_mode = mode;
  c.input_mode_saved = true;
  // Virtual terminal input is cleared because it would turn special keys into escape sequences.
  // Bits not named here stay as found: a mode of 0x1F7 becomes 0x1E1.
  DWORD raw = mode & ~static_cast<DWORD>(ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT |
                                         ENABLE_MOUSE_INPUT | ENABLE_WINDOW_INPUT |
                                         ENABLE_VIRTUAL_TERMINAL_INPUT);
  SetConsoleMode(in, raw | ENABLE_PROCESSED_INPUT);
  CONSOLE_CURSOR_INFO cursor;
  // A failure here is tolerated: cursor_saved stays false and RestoreConsole leaves the cursor
  // alone.
  if (GetConsoleCursorInfo(out, &cursor)) {
    c.cursor_size = cursor.dwSize;
    c.cursor_was_visible = cursor.bVisible != FALSE;
    c.cursor_saved = true;
  }
  return true;
}

void RestoreConsole(Win32Console& c) {
  if (c.input != nullptr) {
    // Without the flush, keys typed ahead would go to the next program that reads this console.
    // Flush and mode both need the handle, so it is closed last; the nullptr makes a second call
    // do nothing.
    FlushConsoleInputBuffer(c.input);
    if (c.input_mode_saved) SetConsoleMode(c.input, c.saved_input_mode);
    CloseHandle(c.input);
    c.input = nullptr;
  }
  if (c.output != nullptr) {
    if (c.cursor_saved) {
      CONSOLE_CURSOR_INFO cursor = {c.cursor_size,
                                    c.cursor_was_visible ? TRUE : FALSE};
      SetConsoleCursorInfo(c.output, &cursor);
    }
    CloseHandle(c.output);
    c.output = nullptr;
  }
}

void InstallBreakHandler() {
  // The event resets itself when a wait takes it, and a break with no wait running leaves it set,
  // so the next wait ends at once. It exists before the handler is registered, as the handler may
  // run immediately.
  if (g_wake == nullptr) g_wake = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
}

long BreakCount() { return g_break_count.load(); }

bool ReadConsoleKeys(Win32Console& c, int timeout_ms,
                     std::deque<uint16_t>& keys) {
  if (c.input == nullptr) return false;
  // Input comes first because the lowest signalled index is reported: when both are ready the keys
  // are read and the break's event stays set for the next wait.
  HANDLE waits[2] = {c.input, g_wake};
  DWORD count = g_wake != nullptr ? 2 : 1;
  DWORD wait = timeout_ms < 0 ? INFINITE : static_cast<DWORD>(timeout_ms);
  DWORD ready = WaitForMultipleObjects(count, waits, FALSE, wait);
  if (ready == WAIT_FAILED) return false;
  if (ready != WAIT_OBJECT_0) return true;  // timeout or a break
  for (;;) {
    DWORD waiting = 0;
    if (!GetNumberOfConsoleInputEvents(c.input, &waiting)) return false;
    // ReadConsoleInputW blocks on an empty queue, so the count is checked before each read. With
    // 150 events waiting, the reads take 64, 64 and 22. True can also mean that no key was
    // appended, as other events end the wait too.
    if (waiting == 0) return true;
    INPUT_RECORD records[64];
    DWORD got = 0;
    if (!ReadConsoleInputW(c.input, records,
                           std::min<DWORD>(waiting, 64), &got)) {
      return false;
    }
    for (DWORD i = 0; i < got; ++i) {
      if (records[i].EventType != KEY_EVENT) continue;
      const KEY_EVENT_RECORD& k = records[i].Event.KeyEvent;
      ConsoleKeyEvent e;
      e.key_down = k.bKeyDown != FALSE;
      e.repeat = k.wRepeatCount;
      e.virtual_key = k.wVirtualKeyCode;
      e.scan = k.wVirtualScanCode;
      e.character = static_cast<uint16_t>(k.uChar.UnicodeChar);
      e.control = k.dwControlKeyState;
      // Releases and repeat counts are passed on as well, and the mapper stays in `c` between
      // calls.
      MapConsoleKey(c.mapper, e, keys);
    }
  }
}

bool IsConsoleHandle(void* handle) {
  DWORD mode = 0;
  // GetConsoleMode fails for files and pipes, which is what tells them from a console.
  return handle != nullptr && handle != INVALID_HANDLE_VALUE &&
         GetConsoleMode(handle, &mode) != FALSE;
}

unsigned long WriteConsoleText(void* console, std::wstring_view text) {
  size_t done = 0;
  while (done < text.size()) {
    DWORD n = 0;
    // Counted in UTF-16 units: 20000 of them go out as 8192, 8192 and 3616, or in more steps if a
    // write takes less than asked.
    DWORD want = static_cast<DWORD>(std::min<size_t>(text.size() - done, 8192));
    if (!WriteConsoleW(console, text.data() + done, want, &n, nullptr)) {
      return GetLastError();
    }
    // A write that succeeds but takes nothing would otherwise repeat this loop forever.
    if (n == 0) return ERROR_WRITE_FAULT;
    done += n;
  }
  return 0;
}

unsigned long WriteText(void* handle, std::string_view text) {
  // The text is converted whole before it is split, so no piece boundary can fall inside a UTF-8
  // sequence.
  if (IsConsoleHandle(handle)) return WriteConsoleText(handle, Utf8ToUtf16(text));
  size_t done = 0;
  while (done < text.size()) {
    DWORD n = 0;
    DWORD want = static_cast<DWORD>(std::min<size_t>(text.size() - done, 1 << 16));
    if (!WriteFile(handle, text.data() + done, want, &n, nullptr)) {
      return GetLastError();
    }
    if (n == 0) return ERROR_WRITE_FAULT;
    done += n;
  }
  return 0;
}

}  // namespace pc
