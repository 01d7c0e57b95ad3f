// The host PC's standard output and error: on a terminal every byte is
// shown as its glyph, after the screen's own text; elsewhere the bytes go
// as they are.
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <string>

#include "platform/cp437.h"
#include "posix/host_machine.h"

namespace pc {
namespace {

int DosWriteError(int error) {
  return error == EIO ? kDosIoError : kDosWriteFault;
}

// Writes to fd 1 until done or failed; `done` counts the bytes taken.
int WriteStdout(const char* data, size_t size, size_t& done) {
  done = 0;
  while (done < size) {
    int error = WriteAll(1, data + done, std::min<size_t>(size - done, 1 << 16));
    if (error != 0) return error;
    done += std::min<size_t>(size - done, 1 << 16);
  }
  return 0;
}

}  // namespace

// --- Standard output ---------------------------------------------------------

int HostMachine::WriteStandardOutput(const uint8_t* data, size_t size,
                                     size_t& written) {
  written = 0;
  // The screen's text before the report's on a terminal both write to.
  if (stdout_shares_terminal_) {
    Flush();
  } else {
    Frame();
  }
  int error = 0;
  if (!stdout_is_tty_) {
    error = WriteStdout(reinterpret_cast<const char*>(data), size, written);
  } else {
    // A terminal shows every byte as its glyph, never as a control code;
    // CR and LF end lines, but in raw mode.
    bool line_ends = !stdout_raw_;
    constexpr size_t kChunk = 4096;
    std::string text;
    for (size_t at = 0; at < size && error == 0; at += kChunk) {
      size_t n = std::min(kChunk, size - at);
      text.clear();
      for (size_t i = 0; i < n; ++i) {
        uint8_t b = data[at + i];
        bool line_end = b == 0x0D || b == 0x0A;
        if ((b >= 0x20 && b < 0x7F) || (line_end && line_ends)) {
          text += static_cast<char>(b);
        } else {
          AppendCp437(text, b);
        }
      }
      size_t done = 0;
      error = WriteStdout(text.data(), text.size(), done);
      if (error == 0) written = at + n;
    }
  }
  if (stdout_shares_terminal_) {
    stdout_written_ = true;
    ScreenForget(screen_, true);
    if (written > 0) NoteLineStart(data[written - 1] == '\n');
  }
  // The pipe's reader has gone (`| head -1`, a pager quit early): no fault
  // of the run, which ends as Unix filters do, by SIGPIPE, silently.
  if (error == EPIPE) {
    Finish();
    EndBySignal(SIGPIPE);
  }
  return error == 0 ? kDosOk : DosWriteError(error);
}

int HostMachine::WriteStandardError(const uint8_t* data, size_t size,
                                    size_t& written) {
  Flush();
  size_t done = 0;
  int error = WriteAll(2, reinterpret_cast<const char*>(data), size);
  if (error == 0) done = size;
  written = done;
  if (Terminal()) ScreenForget(screen_, true);
  return error == 0 ? kDosOk : DosWriteError(error);
}

}  // namespace pc
