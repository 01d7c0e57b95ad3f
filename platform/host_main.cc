// The program's entry point on the host: makes the host PC the machine and
// runs the program on it.
#include <unistd.h>

#include <cstdlib>
#include <exception>
#include <memory>

#include "driver/driver.h"
#include "platform/host_machine.h"
#include "platform/vectors.h"

int main(int argc, char** argv) {
  std::unique_ptr<pc::HostMachine> machine;
  try {
    machine = std::make_unique<pc::HostMachine>(argc, argv);
  } catch (const std::exception&) {
    static constexpr char kMessage[] = "\r\n\r\nInsufficient memory\r\n";
    ssize_t ignored = write(1, kMessage, sizeof kMessage - 1);
    (void)ignored;
    std::exit(1);
  }
  pc::InstallMachine(*machine);
  ProgramMain();
}
