// Fuzz target: the bytes are one source file. The program loads it (line
// ends converted, cut at Ctrl-Z or NUL), upper-cases, tokenizes and scans
// it into the usage store and writes the report to standard output; the
// literal model in tests/reference_xref.h does the same from the same text
// (its tokens listed by the model's Tokenize).
// The stored pairs and the report bytes must agree. The same text, and
// two files of its halves, are also scanned with the read-ahead's workers
// on threads, which must give what the scan file by file gives.
//
// The model searches linearly from every opener and sorts by copying around
// a first-element pivot, so it is quadratic in time and, for names that come
// sorted, in memory and stack depth. It is run only where that stays small;
// larger inputs still go through the program.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "driver/error_guard.h"
#include "fuzz/fuzz_pc.h"
#include "report/classic_report.h"
#include "runtime/devices.h"
#include "runtime/errors.h"
#include "runtime/memory.h"
#include "scan/file_loop.h"
#include "scan/load_file.h"
#include "store/usage_store.h"
#include "str_list/tokenizer.h"
#include "tests/reference_xref.h"
#include "tests/working_memory_model.h"

namespace {

// The longest input: its converted text stays below the 65,360 bytes that
// would be the read-buffer error.
constexpr size_t kMaxInput = 65359;
constexpr size_t kMemory = size_t{64} << 20;
constexpr char kFileName[] = "FUZZ.PAS";

// Above these the model is not run.
constexpr size_t kModelSearchBudget = 10'000'000;  // tokens looked at
constexpr size_t kModelRecordBudget = 2000;

using Pairs = std::vector<std::pair<std::string, std::string>>;

// An upper bound of the tokens the model's searches look at: from every
// opener, the distance to the next token that could close it.
size_t ModelSearchCost(const TokenList& tokens) {
  size_t n = tokens.size();
  size_t paren = n, brace = n, endif = n, quote = n, semicolon = n;
  size_t cost = 0;
  for (size_t i = n; i-- > 0;) {
    std::string_view t = tokens[i];
    if (t == "(") cost += paren - i;
    if (t == "{") cost += (brace - i) + (endif - i) + (semicolon - i);
    if (t == "'") cost += quote - i;
    if (t == "USES") cost += semicolon - i;
    if (cost > kModelSearchBudget) return cost;
    if (t == ")") paren = i;
    if (t == "}") brace = i;
    if (t == "ENDIF") endif = i;
    if (t == "'") quote = i;
    if (t == ";") semicolon = i;
  }
  return cost;
}

// The file's text as the loader makes it: CR LF becomes LF, another CR a
// blank; the text ends at the first Ctrl-Z, then at the first NUL.
std::string ModelText(const uint8_t* data, size_t size) {
  std::string text;
  for (size_t i = 0; i < size; ++i) {
    char c = static_cast<char>(data[i]);
    if (c == '\r') {
      if (i + 1 < size && data[i + 1] == '\n') continue;
      c = ' ';
    }
    text += c;
  }
  text.resize(std::min(text.find('\x1a'), text.size()));
  text.resize(std::min(text.find('\0'), text.size()));
  return text;
}

// What a scan of the files left: its pairs, its report, and its error.
struct Scan {
  Pairs pairs;
  std::string report;
  ErrorCode error = 0;
  bool operator==(const Scan&) const = default;
};

// Scans the whole text and its two halves as three files, with `workers`
// read-ahead workers on threads (none: file by file).
Scan ScanAsFiles(std::string_view text, size_t workers) {
  TestPc& pc = FreshPc(kMemory);
  pc.machine.read_ahead_workers = workers;
  pc.machine.read_ahead_threads = workers > 0;
  pc.AddFile("A.PAS", std::string(text));
  pc.AddFile("B.PAS", std::string(text.substr(0, text.size() / 2)));
  pc.AddFile("C.PAS", std::string(text.substr(text.size() / 2)));
  std::optional<RunError> error = ErrorGuard([] {
    ScanRequest request;
    request.masks = {"*.PAS"};
    ScanFiles(request, [] { return false; });
    SelectOutput(Device::stdout_);
    WriteClassicOnDevice();
    FlushOutput(Device::stdout_);
  });
  Scan scan;
  EachUsage([&](std::string_view file, std::string_view unit) {
    scan.pairs.emplace_back(file, unit);
    return true;
  });
  scan.report = std::move(pc.machine.stdout_bytes);
  pc.machine.stdout_bytes.clear();
  scan.error = error ? error->code : 0;
  pc.machine.read_ahead_workers = 0;
  pc.machine.read_ahead_threads = false;
  return scan;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > kMaxInput) return -1;
  // The read-ahead on threads against the scan file by file.
  std::string_view input(reinterpret_cast<const char*>(data), size);
  if (ScanAsFiles(input, 3) != ScanAsFiles(input, 0)) __builtin_trap();

  TestPc& pc = FreshPc(kMemory);
  pc.AddFile(kFileName,
             std::string(reinterpret_cast<const char*>(data), size));

  // The program.
  std::optional<RunError> error = ErrorGuard([size] {
    SourceFile file;
    LoadFile(ScanEntry{kFileName, kFileName, static_cast<double>(size)},
             Reading::classic, file, /*prepared=*/false);
    SelectOutput(Device::stdout_);
    WriteClassicOnDevice();
    FlushOutput(Device::stdout_);
  });
  if (error) __builtin_trap();  // the memory is ample for any such file
  Pairs program_pairs;
  EachUsage([&](std::string_view file, std::string_view unit) {
    program_pairs.emplace_back(file, unit);
    return true;
  });
  std::string program_report = std::move(pc.machine.stdout_bytes);
  pc.machine.stdout_bytes.clear();

  // The model.
  if (program_pairs.size() > kModelRecordBudget) return 0;
  ref::Store model;
  bool too_costly = false;
  error = ErrorGuard([&] {
    WorkScope scope;
    std::string text = ModelText(data, size);
    std::string upper = ref::UpperCase(text);
    TokenList tokens = model::Tokenize(upper);
    too_costly = ModelSearchCost(tokens) > kModelSearchBudget;
    if (too_costly) return;
    ref::ScanSource(model, kFileName, tokens);
    SelectOutput(Device::stdout_);
    ref::WriteReport(model);
    FlushOutput(Device::stdout_);
  });
  if (error) __builtin_trap();
  if (too_costly) return 0;
  Pairs model_pairs;
  for (const ref::Record& record : model.records) {
    model_pairs.emplace_back(record.file, record.unit);
  }

  if (program_pairs != model_pairs) __builtin_trap();
  if (program_report != pc.machine.stdout_bytes) __builtin_trap();
  return 0;
}
