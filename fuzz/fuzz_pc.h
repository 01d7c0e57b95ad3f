// The scripted PC shared by the fuzz targets: made once, then given fresh
// memory, an empty usage store and a newly started console for every input,
// which is what a new TestPc would give without reserving its memory anew.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "driver/driver.h"
#include "services/vectors.h"
#include "tests/test_pc.h"

inline TestPc& FreshPc(size_t memory) {
  static TestPc* pc = new TestPc(25, 80, 1 << 16);
  static std::unique_ptr<uint8_t[]> block;
  static size_t block_size = 0;
  if (block_size < memory) {
    block.reset(new uint8_t[memory]);
    block_size = memory;
  }
  pc::InstallMachine(pc->machine);
  StartRun(block.get(), memory);
  pc->machine.files.clear();
  pc->machine.stdout_bytes.clear();
  return *pc;
}
