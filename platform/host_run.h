// The host's entry point: makes the host PC the machine and runs a program
// on it. Each host defines it (posix/host_run.cc, win32/win32_run.cc); the
// build links the one of the system it builds for.
#pragma once

namespace pc {

// Builds the host PC from the command line, installs it and calls `entry`,
// which ends the process itself. When the host PC cannot be built the
// process ends with the start-up failure message and status 1.
[[noreturn]] void RunOnHost(int argc, char** argv, void (*entry)());

}  // namespace pc
