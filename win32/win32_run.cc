// The Windows host's entry point.
#include <windows.h>

#include <cstdlib>
#include <exception>
#include <memory>

#include "platform/host_run.h"
#include "services/vectors.h"
#include "win32/win32_machine.h"

namespace pc {

void RunOnHost(int, char**, void (*entry)()) {
  std::unique_ptr<Win32Machine> machine;
  try {
    machine = std::make_unique<Win32Machine>();
  } catch (const std::exception&) {
    // No machine means no DOS to print through: the message goes straight
    // to standard output, as DOS would have written it.
    static constexpr char kMessage[] = "\r\n\r\nInsufficient memory\r\n";
    DWORD ignored = 0;
    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), kMessage, sizeof kMessage - 1,
              &ignored, nullptr);
    ExitProcess(1);
  }
  InstallMachine(*machine);
  entry();
  // The entry ends the process; should it come back, the run is over.
  machine->Exit(0);
}

}  // namespace pc
