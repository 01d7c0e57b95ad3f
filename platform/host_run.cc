// The host's entry point.
#include "platform/host_run.h"

#include <unistd.h>

#include <cstdlib>
#include <exception>
#include <memory>

#include "platform/host_machine.h"
#include "platform/vectors.h"

namespace pc {

void RunOnHost(int argc, char** argv, void (*entry)()) {
  std::unique_ptr<HostMachine> machine;
  try {
    machine = std::make_unique<HostMachine>(argc, argv);
  } catch (const std::exception&) {
    // No machine means no DOS to print through: the message goes straight
    // to standard output, as DOS would have written it.
    static constexpr char kMessage[] = "\r\n\r\nInsufficient memory\r\n";
    ssize_t ignored = write(1, kMessage, sizeof kMessage - 1);
    (void)ignored;
    std::exit(1);
  }
  InstallMachine(*machine);
  entry();
  // The entry ends the process; should it come back, the run is over.
  machine->Exit(0);
}

}  // namespace pc
