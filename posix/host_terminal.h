// The controlling terminal: opening /dev/tty, raw mode, its size, byte
// output, and the signal handlers that hand the terminal back as it was
// found on every ending (and take it again after a stop).
#pragma once

#include <csignal>
#include <cstddef>
#include <string>

namespace pc {

struct HostTerminal {
  int fd = -1;        // /dev/tty, or -1 when there is no terminal
  int rows = 25, columns = 80;
  unsigned char erase = 0x7F;  // the VERASE character
};

// Opens the controlling terminal, saves its settings and puts it in raw
// mode. Leaves fd at -1 when there is none (or it is not a terminal).
void OpenTerminal(HostTerminal& terminal);

// Installs the handlers for SIGINT (the break), SIGTERM, SIGHUP, SIGQUIT
// (restore, then end by the signal), SIGTSTP and SIGCONT (restore, stop,
// raw mode again), SIGWINCH (the size is asked for again), and ignores
// SIGPIPE. A continue and a change of size wake a wait for the terminal.
// Call once, after OpenTerminal.
void InstallSignalHandlers();

// Hands the terminal back: visible cursor, default attributes, the saved
// settings. Idempotent.
void RestoreTerminal();

// Ends the process by `signal_number` with its default action, as a shell
// expects of a program that the signal interrupted.
[[noreturn]] void EndBySignal(int signal_number);

// Tells the signal handlers whether the cursor is hidden, so that it is
// hidden again after a stop.
void NoteCursorHidden(bool hidden);
// Tells them whether the terminal's cursor is known to be at the start of
// a line: when it is not, the terminal is handed back with the cursor at
// the start of the next line, so that what the shell writes next begins a
// line of its own.
void NoteLineStart(bool at_start);

// Writes all of `size` bytes to `fd`, retrying interrupted and partial
// writes. Returns 0 or the errno of the failure.
int WriteAll(int fd, const char* data, size_t size);

// How many times the program was stopped (Ctrl-Z) so far. The stop is
// always taken on the program's own thread (a worker that gets it hands it
// on), never inside DrawUnlessStopped.
long StopCount();
// Writes the drawing to the terminal `fd` as WriteAll does, unless the
// program was stopped since `stops_seen` (then the drawing is stale: the
// shell wrote on the terminal meanwhile); false then. A stop that comes
// while it writes is taken after the write.
bool DrawUnlessStopped(int fd, const char* data, size_t size,
                       long stops_seen);

// Reads the bytes that are available on `fd` within `timeout_ms` (0: only
// those already there, -1: wait for some) into `out`. Returns 1 when bytes
// came, 0 when the wait ended without them (timeout or a break), -1 when
// the terminal is gone (hung up, read error).
int ReadTerminal(int fd, int timeout_ms, std::string& out);

// Number of SIGINTs so far; changes when a break arrives.
long BreakCount();

// Set by the SIGCONT and SIGWINCH handlers. Read inline: every keyboard
// poll asks.
extern volatile sig_atomic_t g_continued;
extern volatile sig_atomic_t g_resized;

// True once after the program was continued from a stop: what the
// terminal shows and where its cursor is are no longer known.
inline bool TakeContinued() {
  if (!g_continued) return false;
  g_continued = 0;
  return true;
}

// True once after the terminal's size changed (its cursor may have moved
// with the text, as terminals reflow lines).
inline bool TakeResized() {
  if (!g_resized) return false;
  g_resized = 0;
  return true;
}

// The terminal's size now; false when it cannot be told.
bool TerminalSize(int fd, int& rows, int& columns);

// True when `fd` is the controlling terminal of this process's session.
bool IsControllingTerminal(int fd);

}  // namespace pc
