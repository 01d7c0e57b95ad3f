// A file read whole by its name from any thread, outside DOS: the installed
// machine's ReadFileNow, for the readings that look files up on the
// read-ahead's workers (a configuration's include files).
#pragma once

#include <cstddef>
#include <string>

#include "platform/machine.h"
#include "platform/read_whole.h"
#include "services/the_machine.h"

namespace pc {

inline FileNow ReadFileNow(const std::string& path, size_t limit,
                           FileBytes& bytes) {
  return TheMachine().ReadFileNow(path, limit, bytes);
}

}  // namespace pc
