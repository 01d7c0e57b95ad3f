// The program-end steps and the three ways to end.
#include "runtime/program_end.h"

#include "dos/handlers.h"
#include "dos/process.h"
#include "runtime/devices.h"
#include "runtime/screen.h"

namespace {

void RestoreConsole() {
  SetTextAttribute(kNormalAttribute);
  ShowHardwareCursor();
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
