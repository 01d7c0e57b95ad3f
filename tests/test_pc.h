// A scripted PC with the program's state set up, for tests.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "report/report_input.h"
#include "report/report_sink.h"
#include "store/reading.h"
#include "str_list/tokenizer.h"
#include "tests/scripted_machine.h"

// The unit names the usage store holds, in insertion order.
std::vector<std::string> StoredUnits();
// The (file, unit) pairs the usage store holds, in insertion order.
using StoredPair = std::pair<std::string, std::string>;
std::vector<StoredPair> StoredPairs();
// Whether the store holds the pair.
bool Stored(std::string_view file, std::string_view unit);
// Reads `text` in the classic reading as the whole of the file T.PAS (its
// preparation and its commit); gives StoredUnits().
std::vector<std::string> ScanAsFile(std::string_view text);
// The walk over `tokens` and the records of what it finds, as the commit
// of a file of those tokens makes them under `name`.
void ScanTokens(std::string_view name, TokenList tokens);
// A readable, stable name for the case at `index` of a table whose case is
// `text`: its letters and digits, other runs as "_", after the index.
std::string CaseName(size_t index, std::string_view text);
// Takes every key that waits, in the keyboard's buffer or in the
// TypeAheadRing, one by one as the program takes them.
std::vector<uint16_t> TakeWaitingKeys();
// What standard output's device makes of `text`, said plainly: LF becomes
// CR LF, a CR a blank.
std::string StdoutTranslation(std::string_view text);

// What a report form writes to its sink, and how many times it asked
// whether a key was waiting; a key is waiting when `key_waiting` says so.
// With `on_terminal` the sink takes names with a line end apart, as on a
// terminal: they are in the text where they came, and in `names_apart`.
struct FormText {
  std::string text;
  int asked = 0;
  std::vector<std::string> names_apart;
};
FormText WrittenBy(void (*write)(const ReportInput& input, ReportSink& sink),
                   Reading reading, bool key_waiting = false,
                   bool on_terminal = false);

// The classic report on the current output device, as the program writes
// it there (a key waiting cuts it short).
void WriteClassicOnDevice();

struct TestPc {
  explicit TestPc(int rows = 25, int columns = 80, size_t memory = 1 << 22);
  ~TestPc();
  // Runs the whole program; gives its exit status.
  int Run();
  // Adds a file as the program would open it ("DIR/NAME.PAS").
  void AddFile(const std::string& path, const std::string& content);

  pc::ScriptedMachine machine;
};
