// The machine installed as the PC (InstallMachine in vectors.h), for the
// services built on it.
#pragma once

#include "platform/machine.h"

namespace pc {

namespace detail {
extern Machine* installed_machine;
}  // namespace detail

// Inline: every keyboard poll and every cell written asks for it.
inline Machine& TheMachine() { return *detail::installed_machine; }
// Makes `machine` the one TheMachine gives (InstallMachine does it).
void SetTheMachine(Machine& machine);

}  // namespace pc
