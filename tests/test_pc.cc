// The scripted PC fixture: installs the machine, the memory block, the
// console and an empty usage store.
#include "tests/test_pc.h"

#include "driver/driver.h"
#include "report/classic_report.h"
#include "runtime/console.h"
#include "runtime/keyboard.h"
#include "runtime/memory.h"
#include "scan/classic_reading.h"
#include "scan/source_scanner.h"
#include "scan/token_index.h"
#include "services/vectors.h"
#include "store/usage_store.h"
#include "str_list/tokenizer.h"

std::vector<std::string> StoredUnits() {
  std::vector<std::string> units;
  // The views are copied into strings, so the result holds whatever happens to the store later.
  EachUsage([&](std::string_view, std::string_view unit) {
    units.emplace_back(unit);
    return true;
  });
  return units;
}

std::vector<StoredPair> StoredPairs() {
  std::vector<StoredPair> pairs;
  EachUsage([&](std::string_view file, std::string_view unit) {
    pairs.emplace_back(file, unit);
    return true;
  });
  return pairs;
}

// Builds the whole pair list on each call and compares both strings exactly, letter case included.
bool Stored(std::string_view file, std::string_view unit) {
  for (const StoredPair& pair : StoredPairs()) {
    if (pair.first == file && pair.second == unit) return true;
  }
  return false;
}

std::string CaseName(size_t index, std::string_view text) {
  // For index 3, "a := b;" gives "3_a_b": a run of other characters adds one "_", and a last "_"
  // is dropped. An empty text gives "3".
  std::string name = std::to_string(index) + "_";
  for (char c : text) {
    bool word = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                (c >= '0' && c <= '9');
    if (word) {
      name += c;
    } else if (name.back() != '_') {
      name += '_';
    }
    if (name.size() >= 48) break;
  }
  if (name.back() == '_') name.pop_back();
  return name;
}

std::string StdoutTranslation(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c == '\n') {
      out += "\r\n";
    } else {
      // A CR before an LF turns into a blank too, so "a\r\nb" comes out as "a \r\nb".
      out += c == '\r' ? ' ' : c;
    }
  }
  return out;
}

FormText WrittenBy(void (*write)(const ReportInput& input, ReportSink& sink),
                   Reading reading, bool key_waiting, bool on_terminal) {
  FormText out;
  ReportSink sink{[&](std::string_view text) { out.text += text; },
                  [&] {
                    ++out.asked;
                    return key_waiting;
                  }};
  if (on_terminal) {
    // Off a terminal write_name stays unset. Here a name goes to both places, so `text` keeps the
    // order of writing.
    sink.write_name = [&](std::string_view name) {
      out.text += name;
      out.names_apart.emplace_back(name);
    };
  }
  ReportInput input;
  input.reading = reading;
  write(input, sink);
  return out;
}

void WriteClassicOnDevice() {
  ReportSink sink{[](std::string_view text) { WriteString(text); },
                  [] { return KeyPressed(); }};
  WriteClassicReport(ReportInput{}, sink);
}

std::vector<uint16_t> TakeWaitingKeys() {
  std::vector<uint16_t> keys;
  while (KeyPressed()) keys.push_back(TakeKey());
  return keys;
}

std::vector<std::string> ScanAsFile(std::string_view text) {
  SourceFile file;
  file.text.assign(text.begin(), text.end());
  PrepareClassic(file);
  CommitClassic("T.PAS", file);
  // This reads the whole store, so units stored before this call are not filtered out.
  return StoredUnits();
}

void ScanTokens(std::string_view name, TokenList tokens) {
  // One kind per token, at the same index: FindClassicNames gets a bare pointer with no length of
  // its own.
  std::vector<uint8_t> kinds;
  for (std::string_view token : tokens) kinds.push_back(QuickKindOf(token));
  ClassicNames names;
  FindClassicNames(tokens, kinds.data(), names);
  RecordClassicTokens(name, tokens.size(), names);
}

TestPc::TestPc(int rows, int columns, size_t memory) : machine(rows, columns) {
  // The machine's size, the reserved block and the size given to StartRun must agree, so all come
  // from `memory`.
  machine.memory_size = memory;
  pc::InstallMachine(machine);
  StartRun(machine.ReserveMemory(memory), memory);
}

TestPc::~TestPc() = default;

int TestPc::Run() {
  // Installed again, so that this machine is used even if another was installed since the
  // constructor.
  pc::InstallMachine(machine);
  try {
    // The program's end arrives as a ProgramEnded exception carrying the status; other exceptions
    // pass through to the test.
    ProgramMain();
  } catch (const pc::ProgramEnded& end) {
    return end.status;
  }
}

void TestPc::AddFile(const std::string& path, const std::string& content) {
  // Adding the same path again replaces its content.
  machine.files[path].content = content;
}
