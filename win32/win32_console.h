// The Windows console: its input and output handles (CONIN$ and CONOUT$,
// which reach the console even when the standard handles are redirected),
// the input mode while the program runs and its hand-back, the break from
// Ctrl-C and Ctrl-Break, key events as PC keys, and text written to a
// handle.
#pragma once

#include <cstdint>
#include <deque>
#include <string_view>

#include "platform/win32_keys.h"

namespace pc {

struct Win32Console {
  void* input = nullptr;   // CONIN$, or nullptr without a console
  void* output = nullptr;  // CONOUT$, or nullptr without a console
  unsigned long saved_input_mode = 0;
  bool input_mode_saved = false;
  unsigned long cursor_size = 25;  // of the cursor as found
  bool cursor_was_visible = true;
  bool cursor_saved = false;
  ConsoleKeyMapper mapper;
};

// Opens the console and sets its input mode: keys one at a time, no echo,
// Ctrl-C as the break. False, with no handle kept, when there is none.
bool OpenConsole(Win32Console& console);
// Hands the console back: its input mode and cursor as found, typed keys
// that were not taken dropped. Idempotent.
void RestoreConsole(Win32Console& console);

// Makes Ctrl-C and Ctrl-Break the break: each notes it for the next
// interrupt entry, counts it and wakes a wait for a key.
void InstallBreakHandler();
long BreakCount();

// Takes the console's waiting input events, appending the keys among them.
// Waits up to `timeout_ms` (-1: until input or a break) for the first one.
// False when the console input is gone.
bool ReadConsoleKeys(Win32Console& console, int timeout_ms,
                     std::deque<uint16_t>& keys);

// True when the handle is a console screen buffer or input.
bool IsConsoleHandle(void* handle);
// Writes UTF-8 text: as UTF-16 on a console, as the bytes anywhere else.
// Returns 0 or the Win32 error code.
unsigned long WriteText(void* handle, std::string_view text);
// Writes UTF-16 text on a console. Returns 0 or the Win32 error code.
unsigned long WriteConsoleText(void* console, std::wstring_view text);

}  // namespace pc
