// The installed machine.
#include "services/the_machine.h"

namespace pc {

Machine* detail::installed_machine = nullptr;

void SetTheMachine(Machine& machine) { detail::installed_machine = &machine; }

}  // namespace pc
