// A scripted PC with the program's state set up, for tests.
#pragma once

#include <string>
#include <vector>

#include "platform/scripted_machine.h"

struct TestPc {
  explicit TestPc(int rows = 25, int columns = 80, size_t memory = 1 << 22);
  ~TestPc();
  // Runs the whole program; gives its exit status.
  int Run();
  // Adds a file as the program would open it ("DIR/NAME.PAS").
  void AddFile(const std::string& path, const std::string& content);

  pc::ScriptedMachine machine;
};
