// FatalDiagnostic, the error-message file and the start-up failure.
#include "driver/fatal_diagnostic.h"

#include "dos/dos_files.h"
#include "dos/process.h"
#include "driver/device_prompt.h"
#include "runtime/console.h"
#include "runtime/devices.h"
#include "runtime/keyboard.h"
#include "runtime/program_end.h"
#include "runtime/screen.h"

namespace {

// Ends the program with a readable diagnostic when an error is raised outside a guard.
// InstallFailureHandling has to run first, since it routes such errors here and records the module
// name that the heading compares against. FatalDiagnostic then takes over the screen, looks the
// code up in the message file, waits for a key if it can and exits.
constexpr std::string_view kMessageFileName = "unitxref.msg";
constexpr size_t kMessageFileLimit = 16384;

// The source file named as the program's main module in the diagnostic.
std::string_view main_module_name;

// The text after "CODE " on the line that begins with the code.
std::string FindMessage(std::string_view content, ErrorCode code) {
  std::string key = std::to_string(code);
  size_t start = 0;
  while (start < content.size()) {
    size_t end = content.find('\n', start);
    if (end == std::string_view::npos) end = content.size();
    std::string_view line(content.data() + start, end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // The number must be followed by a blank or TAB, so code 200 does not pick up the line for
    // 2001; the length test keeps that index inside the line.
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
  InstallDeviceErrorHandler(DeviceErrorPrompt);
}

std::string ErrorMessageText(ErrorCode code) {
  pc::FileBytes content;
  std::string program = ProgramDirectory();
  std::string places[] = {
      std::string(kMessageFileName),
      program + std::string(kMessageDirectoryFromProgram) +
          std::string(kMessageFileName),
      program + std::string(kMessageFileName),
  };
  for (const std::string& path : places) {
    // A place where the file does not open leads on to the next. Once one opens, its answer is
    // final, even when it lacks the code.
    if (DosReadWhole(path, kMessageFileLimit, kMessageFileLimit, content)
            .open_error == 0) {
      return FindMessage(std::string_view(content.data(), content.size()),
                         code);
    }
  }
  return "";
}

void FatalDiagnostic(ErrorCode code, std::source_location where) {
  // A failure while the diagnostic itself is written ends the program at
  // once. (The flag is dropped again if the end unwinds, as on the scripted
  // PC, so that the next run starts afresh.)
  static bool in_diagnostic = false;
  // Without this test, an error raised by the output calls below would enter the diagnostic again
  // and again.
  if (in_diagnostic) EndProgramQuietly(code & 0xFF);
  struct Flag {
    Flag() { in_diagnostic = true; }
    ~Flag() { in_diagnostic = false; }
  } flag;
  BeginEnding();
  SetBreakHandling(false);
  SelectOutput(Device::screen);
  SetTextAttribute(kNormalAttribute);
  SetCursor(WindowRows() - 1, 0);
  HideHardwareCursor();

  std::string heading = "\nunitxref run-time error " + std::to_string(code);
  // These errors get the number and message only, without module or position.
  bool short_form = code == kErrorStack || code == kErrorWorkMemory ||
                    code == kErrorLastingMemory;
  if (!short_form) {
    std::string_view file = where.file_name();
    heading += "  Module: " + std::string(main_module_name);
    if (file != main_module_name) {
      heading += "  Include file: " + std::string(file);
    }
    heading += "  Pos: " + std::to_string(where.line()) + "," +
               std::to_string(where.column());
  }
  WriteString(heading);
  std::string text = ErrorMessageText(code);
  WriteString("\nMessage: ");
  // Covers both a missing file and a file without this code, as both give an empty text.
  WriteString(text.empty() ? "No error messages" : text);
  WriteString("\n");
  SetTextAttribute(kBrightAttribute);
  WriteString("Press the SPACE bar");
  SetTextAttribute(kNormalAttribute);
  if (HasKeyboard()) TakeKey();
  // Only the low byte becomes the exit status: 2001 is 7 * 256 + 209, so the program ends with
  // 209.
  EndProgramQuietly(code & 0xFF);
}

void StartupFailure() {
  DosPrint("\r\n\r\nInsufficient memory\r\n");
  DosExit(1);
}
