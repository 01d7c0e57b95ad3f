// A scripted PC with the program's state set up, for tests.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/scripted_machine.h"

// The unit names the usage store holds, in insertion order.
std::vector<std::string> StoredUnits();
// Scans `text` as the whole of the file T.PAS; gives StoredUnits().
std::vector<std::string> ScanAsFile(std::string_view text);
// What standard output's device makes of `text`, said plainly: LF becomes
// CR LF, a CR a blank.
std::string StdoutTranslation(std::string_view text);

struct TestPc {
  explicit TestPc(int rows = 25, int columns = 80, size_t memory = 1 << 22);
  ~TestPc();
  // Runs the whole program; gives its exit status.
  int Run();
  // Adds a file as the program would open it ("DIR/NAME.PAS").
  void AddFile(const std::string& path, const std::string& content);

  pc::ScriptedMachine machine;
};
