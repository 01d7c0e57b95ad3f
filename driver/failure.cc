// Failure reporting: ReportError inside the ErrorGuard, FatalDiagnostic
// outside it, the device-error prompt and the start-up failure message.
#include "driver/failure.h"

#include <cstdlib>
#include <cstring>
#include <string_view>

#include "runtime/console.h"
#include "runtime/formatter.h"
#include "runtime/memory.h"
#include "services/far_memory.h"
#include "toolbox/bios.h"

namespace {

// Turns failures into text on the screen and decides how the program goes on.
// InstallFailureHandling comes first: it stores the main module's name and hooks up the two
// handlers. From then on an error inside ErrorGuard comes back as a value for ReportError, while
// FatalDiagnostic prints the code, its position and a text looked up through ErrorMessageText,
// then ends the program. A device error enters through interrupt 24h instead, and
// CriticalErrorHandler returns the user's choice so that the interrupted operation can continue.
constexpr std::string_view kMessageFileName = "unitxref.msg";
constexpr size_t kMessageFileLimit = 16384;

// The source file named as the program's main module in the diagnostic.
std::string_view main_module_name;

// Reads at most `limit` bytes of the file at `path` through the DOS handle
// calls; false when it cannot be opened.
bool ReadSmallFile(const std::string& path, std::string& content,
                   size_t limit) {
  // RegisterFar is given writable storage, hence the copy of the constant path; the size includes
  // the terminating zero that DOS needs to find the end of the name.
  std::string name = path;
  uint16_t name_segment = pc::RegisterFar(name.data(), name.size() + 1);
  reg r;
  // Function 3Dh opens a file, and AL 0 asks for read access; carry set on return means it failed.
  r.ax = 0x3D00;
  r.ds = name_segment;
  pc::Flags f = CallInterruptWithFlags(0x21, r, r);
  pc::ReleaseFar(name_segment);
  if (f.carry || name_segment == 0) return false;
  uint16_t handle = r.ax;
  content.assign(limit, '\0');
  uint16_t buffer_segment = pc::RegisterFar(content.data(), limit);
  size_t got = 0;
  // One read may give less than was asked, so the loop continues behind the bytes already there. A
  // 5000-byte file under a limit of 16384 gives 5000 first; the next pass asks for 11384, gets 0
  // and stops.
  while (got < limit) {
    reg read;
    read.ax = 0x3F00;
    read.bx = handle;
    // CX holds 16 bits: without the clamp, 65536 remaining bytes would be cast to 0 and the read
    // would look like the end of the file.
    read.cx = static_cast<uint16_t>(std::min<size_t>(limit - got, 0xFFFF));
    read.ds = buffer_segment;
    read.dx = static_cast<uint16_t>(got);
    pc::Flags rf = CallInterruptWithFlags(0x21, read, read);
    if (rf.carry || read.ax == 0) break;
    got += read.ax;
  }
  pc::ReleaseFar(buffer_segment);
  // Drops the unused zero filling. A read error also ends up here, so the caller gets the bytes
  // that arrived before it.
  content.resize(got);
  reg close;
  close.ax = 0x3E00;
  close.bx = handle;
  CallInterrupt(0x21, close, close);
  return true;
}

// The text after "CODE " on the line that begins with the code.
std::string FindMessage(const std::string& content, ErrorCode code) {
  std::string key = std::to_string(code);
  size_t start = 0;
  while (start < content.size()) {
    size_t end = content.find('\n', start);
    if (end == std::string::npos) end = content.size();
    std::string_view line(content.data() + start, end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // The blank or TAB after the number keeps code 100 from matching a line that starts with 1001.
    // Requiring a longer line first keeps the index in range, so a line with the bare number is
    // passed over.
    if (line.size() > key.size() && line.substr(0, key.size()) == key &&
        (line[key.size()] == ' ' || line[key.size()] == '\t')) {
      std::string_view text = line.substr(key.size());
      while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
        text.remove_prefix(1);
      }
      return std::string(text);
    }
    start = end + 1;
  }
  return "";
}

}  // namespace

void InstallFailureHandling(std::source_location main_module) {
  main_module_name = main_module.file_name();
  SetFatalRoute(FatalDiagnostic);
  pc::SetVector(0x24, CriticalErrorHandler);
}

std::optional<RunError> ErrorGuard(const std::function<void()>& operation) {
  // Taken before the operation starts, so a release gives up only what was taken since. On a
  // normal return nothing is released and the results stay usable.
  size_t mark = WorkMark();
  try {
    GuardScope guard;
    operation();
  } catch (const RunError& error) {
    WorkRelease(mark);
    return error;
  }
  return std::nullopt;
}

void ReportError(ErrorCode code) {
  switch (code) {
    case kErrorWorkMemory:
      WriteString("\nERROR: Out of Memory.\n");
      break;
    case kErrorCannotOpen:
      WriteString("\nERROR: Impossible to Open File.\n");
      break;
    default:
      WriteFormatted("\nERROR: %\n", {static_cast<int>(code)});
      break;
  }
}

std::string ErrorMessageText(ErrorCode code) {
  std::string content;
  std::string program = pc::TheMachine().ProgramDirectory();
  std::string places[] = {
      std::string(kMessageFileName),
      program + std::string(kMessageDirectoryFromProgram) +
          std::string(kMessageFileName),
      program + std::string(kMessageFileName),
  };
  for (const std::string& path : places) {
    // The first file that opens decides: if it has no line for the code, the result is empty and
    // the later places are not tried.
    if (ReadSmallFile(path, content, kMessageFileLimit)) {
      return FindMessage(content, code);
    }
  }
  return "";
}

void FatalDiagnostic(ErrorCode code, std::source_location where) {
  // A failure while the diagnostic itself is written ends the program at
  // once. (The flag is dropped again if the end unwinds, as on the scripted
  // PC, so that the next run starts afresh.)
  static bool in_diagnostic = false;
  if (in_diagnostic) EndProgramQuietly(code & 0xFF);
  struct Flag {
    Flag() { in_diagnostic = true; }
    ~Flag() { in_diagnostic = false; }
  } flag;
  BeginEnding();
  SetBreakHandling(false);
  SelectOutput(Device::screen);
  SetTextAttribute(kNormalAttribute);
  // Rows count from 0, so this is the bottom row; the newline that opens the heading then scrolls
  // earlier output up instead of overwriting it.
  SetCursor(WindowRows() - 1, 0);
  HideHardwareCursor();

  std::string heading = "\nunitxref run-time error " + std::to_string(code);
  // Stack and memory errors show just the number and the message; the module and position are left
  // out.
  bool short_form = code == kErrorStack || code == kErrorWorkMemory ||
                    code == kErrorLastingMemory;
  if (!short_form) {
    std::string_view file = where.file_name();
    heading += "  Module: " + std::string(main_module_name);
    // An error raised in the main module's own source needs no second file name, so only the
    // position follows.
    if (file != main_module_name) {
      heading += "  Include file: " + std::string(file);
    }
    heading += "  Pos: " + std::to_string(where.line()) + "," +
               std::to_string(where.column());
  }
  WriteString(heading);
  std::string text = ErrorMessageText(code);
  WriteString("\nMessage: ");
  WriteString(text.empty() ? "No error messages" : text);
  WriteString("\n");
  SetTextAttribute(kBrightAttribute);
  WriteString("Press the SPACE bar");
  SetTextAttribute(kNormalAttribute);
  if (HasKeyboard()) TakeKey();
  // The exit status keeps the low byte of the code: 1027 is 4 * 256 + 3, so the program ends with
  // 3.
  EndProgramQuietly(code & 0xFF);
}

void CriticalErrorHandler(reg& r, pc::Flags&) {
  // Break handling, output device and text attribute are saved here and put back before returning,
  // because the interrupted program carries on with them.
  bool was_handling = BreakHandlingEnabled();
  SetBreakHandling(false);
  Device previous = CurrentOutput();
  SelectOutput(Device::screen);
  uint8_t saved_attribute = TextAttribute();
  int code = r.di & 0xFF;
  // Bit 7 of AH set means the error is not a disk error; the low byte of DI holds the error code
  // in both branches.
  if (r.ah() & 0x80) {
    switch (code) {
      case 0x09:
        WriteString("Printer out of paper on ");
        break;
      case 0x0A:
        WriteString("Error writing to ");
        break;
      case 0x0B:
        WriteString("Error reading from ");
        break;
      default:
        WriteString("General failure on ");
        break;
    }
    std::string name;
    if (const uint8_t* header = pc::ResolveFar(r.es, r.si, 8)) {
      // The name has at most 8 characters and ends early at a blank or a zero. If the address
      // cannot be resolved, the quotes stay empty.
      for (int i = 0; i < 8 && header[i] != ' ' && header[i] != 0; ++i) {
        name += static_cast<char>(header[i]);
      }
    }
    WriteString("device '");
    WriteString(name);
    WriteString("'\n");
  } else {
    // For disks, bit 0 of AH tells a write from a read, and AL counts drives from 0, so 2 becomes
    // 'C'.
    WriteString((r.ah() & 1) ? "Disk write " : "Disk read ");
    std::string drive = "error on drive ";
    drive += static_cast<char>('A' + r.al());
    drive += ":\n";
    WriteString(drive);
    switch (code) {
      case 0:
        WriteString("Disk is write protected.");
        break;
      case 2:
        WriteString("Drive door may be open.");
        break;
      case 4: case 6: case 7: case 8:
        WriteString("The disk media seems to be flawed.");
        break;
      default:
        WriteString("General failure of the drive.");
        break;
    }
    WriteString("\n");
  }
  // Bit 3 of the attribute is the intensity bit: 0x07 becomes 0x0F, which makes the question stand
  // out in its own colour.
  SetTextAttribute(static_cast<uint8_t>(saved_attribute | 0x08));
  WriteString("Retry, Cancel or Ignore (r/c/i): ");
  SetTextAttribute(saved_attribute);
  ShowHardwareCursor();
  // This answer stands when no keyboard is left to ask, so the loop cannot wait forever.
  uint8_t answer = pc::kCriticalFail;
  for (;;) {
    uint16_t key = TakeKey();
    if (key == 0) {
      if (!HasKeyboard()) break;
      continue;  // a break: it is kept for after the answer
    }
    // Extended keys carry their scan code in the high byte, so their low byte matches no letter
    // and they end in the beep.
    char c = static_cast<char>(key & 0xFF);
    if (c == 'r' || c == 'R') {
      answer = pc::kCriticalRetry;
    } else if (c == 'c' || c == 'C') {
      answer = pc::kCriticalFail;
    } else if (c == 'i' || c == 'I') {
      answer = pc::kCriticalIgnore;
    } else {
      Beep();
      continue;
    }
    // The answer is echoed, so that what follows starts on a line of its own.
    WriteString(std::string_view(&c, 1));
    WriteString("\n");
    break;
  }
  HideHardwareCursor();
  SelectOutput(previous);
  SetBreakHandling(was_handling);
  r.set_al(answer);
}

void StartupFailure() {
  // The '$' is the end mark of DOS function 09h and is not printed.
  static char message[] = "\r\n\r\nInsufficient memory\r\n$";
  uint16_t segment = pc::RegisterFar(message, sizeof message);
  reg r;
  r.ax = 0x0900;
  r.ds = segment;
  CallInterrupt(0x21, r, r);
  reg end;
  end.ax = 0x4C01;
  CallInterrupt(0x21, end, end);
  pc::TheMachine().Exit(1);
  // The function must not return, so this stands behind both ways of exiting.
  std::abort();
}
