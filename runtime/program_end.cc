// The program-end steps and the three ways to end.
#include "runtime/program_end.h"

#include "dos/handlers.h"
#include "dos/process.h"
#include "runtime/devices.h"
#include "runtime/screen.h"

namespace {

// The hardware cursor goes to the screen cursor, so that DOS's prompt
// follows the program's last text; but when standard output is the current
// device (a break in the report), its text has moved the cursor where a
// console shows it, and there it stays.
void RestoreConsole() {
  SetTextAttribute(kNormalAttribute);
  if (CurrentOutput() != Device::stdout_) ShowHardwareCursor();
  RestoreBreakHandlers();
}

}  // namespace

void EndProgram(int status) {
  BeginEnding();
  EndProgramQuietly(status);
}

void EndProgramQuietly(int status) {
  DropStandardOutput();
  RestoreConsole();
  DosExit(status);
}

void EndAsInterrupted() {
  DosTakeConsoleCharacter();
  BeginEnding();
  RestoreConsole();
  DosControlC();
}
