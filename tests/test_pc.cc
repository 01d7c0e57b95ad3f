// The scripted PC fixture: installs the machine, the memory block, the
// console and an empty usage store.
#include "tests/test_pc.h"

#include "driver/console.h"
#include "driver/driver.h"
#include "driver/memory.h"
#include "platform/vectors.h"
#include "report/usage_store.h"

TestPc::TestPc(int rows, int columns, size_t memory) : machine(rows, columns) {
  machine.memory_size = memory;
  pc::InstallMachine(machine);
  InitMemory(machine.ReserveMemory(memory), memory);
  ResetUsageStore();
  ConsoleStart();
}

TestPc::~TestPc() = default;

int TestPc::Run() {
  pc::InstallMachine(machine);
  try {
    ProgramMain();
  } catch (const pc::ProgramEnded& end) {
    return end.status;
  }
}

void TestPc::AddFile(const std::string& path, const std::string& content) {
  machine.files[path].content = content;
}
