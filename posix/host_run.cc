// The POSIX host's entry point: descriptors 0 to 2 made sure of, the
// host PC built and installed, the program run on it.
#include "platform/host_run.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include <cstdlib>
#include <exception>
#include <memory>

#include "posix/host_machine.h"
#include "services/vectors.h"

namespace pc {
namespace {

// Descriptors 0 to 2 that the program was started without are opened on
// /dev/null before anything else is opened, so that none of the program's
// own descriptors (the terminal, the signal pipe, a file) lands on one of
// them and is taken for standard input, output or error. Standard input
// then reads nothing and standard error drops the screen's lines. Standard
// output is opened for reading only: every write to it fails, as a write
// to the closed descriptor would have, so that the report is never lost
// without an error.
void OccupyStandardDescriptors() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    // The lowest free descriptor is this one: those below it are open.
    int opened = open("/dev/null", fd == 2 ? O_WRONLY : O_RDONLY);
    if (opened >= 0 && opened != fd) {
      dup2(opened, fd);
      close(opened);
    }
  }
}

}  // namespace

void RunOnHost(int argc, char** argv, void (*entry)()) {
  OccupyStandardDescriptors();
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
