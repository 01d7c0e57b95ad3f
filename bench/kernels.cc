// Throughput kernels of the scan's inner steps: upper-casing, cutting the
// text into tokens with their kinds and the walk over them with the records
// (the classic reading), the modern reading, and the directive state
// machine of one configuration, in MB/s of source text. The texts come from the files
// of a directory (--corpus=DIR, as the program reads them: CR LF turned into
// LF, cut at the first Ctrl-Z or NUL) or, without one, from generated units.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "config/directives.h"
#include "config/predefines.h"
#include "report/classic_report.h"
#include "runtime/memory.h"
#include "scan/classic_reading.h"
#include "scan/modern_scanner.h"
#include "scan/source_file.h"
#include "scan/source_scanner.h"
#include "scan/token_index.h"
#include "store/usage_store.h"
#include "str_list/token_cutter.h"
#include "str_list/token_starts.h"
#include "str_list/tokenizer.h"
#include "tests/test_pc.h"

namespace {

constexpr uintmax_t kMaxFile = 65535;  // larger files are not read
constexpr size_t kMaxText = 65359;     // the most the read buffer holds
// The scripted PC's memory block: the working area of one file and the
// records of several passes over the texts.
constexpr size_t kMemoryBlock = size_t{1} << 28;

struct SourceFile {
  std::string name;
  std::string text;   // as loaded; NUL-terminated by std::string
  std::string upper;  // upper-cased, as the tokenizer receives it
};

std::vector<SourceFile> sources;
size_t source_bytes = 0;

// The text as the loader leaves it: CR LF and a lone CR become LF and a
// blank, the text ends at the first Ctrl-Z or NUL.
std::string LoadedText(const std::string& raw) {
  std::string text;
  text.reserve(raw.size());
  for (size_t at = 0; at < raw.size(); ++at) {
    char c = raw[at];
    if (c == '\x1a' || c == '\0') break;
    if (c == '\r') {
      if (at + 1 < raw.size() && raw[at + 1] == '\n') continue;
      c = ' ';
    }
    text.push_back(c);
  }
  return text;
}

void AddSource(std::string name, std::string text) {
  SourceFile file{std::move(name), std::move(text), {}};
  file.upper = file.text;
  UpperCaseInPlace(file.upper.data(), file.upper.size());
  source_bytes += file.text.size();
  sources.push_back(std::move(file));
}

// Takes files spread evenly over the sorted directory until `budget` bytes
// of text are loaded, so that a subset still samples the whole corpus.
void LoadCorpus(const std::string& directory, size_t budget) {
  std::vector<std::filesystem::path> paths;
  for (const auto& entry : std::filesystem::directory_iterator(directory)) {
    if (!entry.is_regular_file()) continue;
    std::string name = entry.path().filename().string();
    if (name.empty() || name[0] == '.') continue;
    if (entry.file_size() > kMaxFile) continue;
    paths.push_back(entry.path());
  }
  std::sort(paths.begin(), paths.end());
  uintmax_t total = 0;
  for (const auto& path : paths) total += std::filesystem::file_size(path);
  size_t stride = budget == 0 || total <= budget
                      ? 1
                      : static_cast<size_t>(total / budget) + 1;
  for (size_t at = 0; at < paths.size(); at += stride) {
    std::ifstream in(paths[at], std::ios::binary);
    std::string raw((std::istreambuf_iterator<char>(in)),
                    std::istreambuf_iterator<char>());
    std::string text = LoadedText(raw);
    // A text that fills the read buffer ends the program's scan
    // (kErrorTextTooLong).
    if (text.size() > kMaxText) continue;
    AddSource(paths[at].filename().string(), std::move(text));
  }
}

// Units of about 4 KB with uses clauses, comments, strings, directives.
void GenerateSources(size_t count) {
  for (size_t unit = 0; unit < count; ++unit) {
    std::string text = "unit Gen" + std::to_string(unit) +
                       ";\ninterface\nuses Objects, Drivers, Views,\n  Gen" +
                       std::to_string((unit + 1) % count) + ", Gen" +
                       std::to_string((unit + 7) % count) +
                       ";\n{$I gen.inc}\nimplementation\n";
    for (int routine = 0; routine < 40; ++routine) {
      text += "{ routine " + std::to_string(routine) +
              " } procedure P" + std::to_string(routine) +
              "(var X: Integer);\nbegin\n  X := X * 3 + 17; (* step *)\n"
              "  WriteLn('value: ', X, ' don''t');\n"
              "  {$IFDEF DEBUG} Check(X); {$ENDIF}\nend;\n";
    }
    text += "end.\n";
    AddSource("gen" + std::to_string(unit) + ".pas", std::move(text));
  }
}

// The scripted PC the scanner records on (RecordUsage polls the keyboard).
std::unique_ptr<TestPc> pc_for_scan;

void FreshPc() {
  pc_for_scan.reset();
  pc_for_scan = std::make_unique<TestPc>(25, 80, kMemoryBlock);
}

void BM_UpperCaseInPlace(benchmark::State& state) {
  // Upper-casing an upper-cased text does the same work as the first time.
  std::vector<std::string> texts;
  for (const SourceFile& file : sources) texts.push_back(file.text);
  for (auto _ : state) {
    for (std::string& text : texts) {
      UpperCaseInPlace(text.data(), text.size());
      benchmark::ClobberMemory();
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(source_bytes));
}

// Cutting the upper-cased text into tokens, each with its kind, as the
// preparation of a file does it (into lists kept from file to file).
void CutWithKinds(std::string_view text, std::vector<std::string_view>& tokens,
                  std::vector<uint8_t>& kinds) {
  tokens.clear();
  kinds.clear();
  token_cutter::CutTokens(text, [&](std::string_view token) {
    tokens.push_back(token);
    kinds.push_back(QuickKindOf(token));
  });
}

void BM_CutTokens(benchmark::State& state) {
  std::vector<std::string_view> tokens;
  std::vector<uint8_t> kinds;
  size_t count = 0;
  for (auto _ : state) {
    count = 0;
    for (const SourceFile& file : sources) {
      CutWithKinds(file.upper, tokens, kinds);
      count += tokens.size();
      benchmark::DoNotOptimize(tokens.data());
      benchmark::DoNotOptimize(kinds.data());
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(source_bytes));
  state.counters["tokens"] = static_cast<double>(count);
}

// The whole preparation of each file as a worker does it: the line ends,
// the Ctrl-Z and NUL, upper-casing, the tokens' starts and kinds and the
// walk for the names, on a text copied into the buffer kept from file to
// file (the copy is timed too: a read costs the same). Argument 1 takes
// the passes of 16 bytes a load even where the processor has AVX2, as a
// processor without it (and the Windows build) does.
void BM_PrepareClassic(benchmark::State& state) {
  // 0: the widest passes this processor runs; else that many bytes a load.
  auto width = state.range(0) == 0
                   ? token_cutter::WidestCut()
                   : static_cast<token_cutter::CutWidth>(state.range(0));
  if (!token_cutter::CutAvailable(width)) {
    state.SkipWithError("this processor does not run those passes");
    return;
  }
  ::SourceFile file;
  size_t count = 0;
  for (auto _ : state) {
    count = 0;
    for (const SourceFile& source : sources) {
      file.text.assign(source.text.begin(), source.text.end());
      PrepareClassicCut(file, width);
      count += file.token_count;
      benchmark::DoNotOptimize(file.classic.names.data());
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(source_bytes));
  state.counters["tokens"] = static_cast<double>(count);
  state.counters["width"] = static_cast<double>(width);
}

void BM_WalkAndRecord(benchmark::State& state) {
  // The tokens and kinds are cut once, so that only the walk over them and
  // the recording are timed.
  std::vector<std::vector<std::string_view>> lists(sources.size());
  std::vector<std::vector<uint8_t>> kinds(sources.size());
  for (size_t at = 0; at < sources.size(); ++at) {
    CutWithKinds(sources[at].upper, lists[at], kinds[at]);
  }
  ClassicNames names;
  size_t records = 0;
  for (auto _ : state) {
    state.PauseTiming();
    // The long-lived area keeps what a pass recorded; start a new block
    // before it runs short.
    if (WorkFree() < kMemoryBlock / 4) FreshPc();
    ResetUsageStore();
    state.ResumeTiming();
    for (size_t at = 0; at < sources.size(); ++at) {
      FindClassicNames(lists[at], kinds[at].data(), names);
      RecordClassicTokens(sources[at].name, lists[at].size(), names);
    }
  }
  records = StoredPairs().size();
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(source_bytes));
  state.counters["records"] = static_cast<double>(records);
}

// The program's thread after the preparation, in the classic reading: the
// names each file's preparation found are recorded file by file, then the
// report is gathered and laid out into a sink that keeps only the count of
// its bytes. The preparation is done once, outside the timing.
void BM_CommitAndReport(benchmark::State& state) {
  std::vector<::SourceFile> prepared(sources.size());
  for (size_t at = 0; at < sources.size(); ++at) {
    prepared[at].text.assign(sources[at].text.begin(), sources[at].text.end());
    PrepareClassic(prepared[at]);
  }
  size_t bytes = 0;
  ReportSink sink{[&](std::string_view text) { bytes += text.size(); },
                  [] { return false; }};
  for (auto _ : state) {
    state.PauseTiming();
    if (WorkFree() < kMemoryBlock / 4) FreshPc();
    ResetUsageStore();
    bytes = 0;
    state.ResumeTiming();
    for (size_t at = 0; at < sources.size(); ++at) {
      RecordClassicNames(sources[at].name, prepared[at].classic);
    }
    WriteClassicReport(ReportInput{}, sink);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(source_bytes));
  state.counters["records"] = static_cast<double>(StoredPairs().size());
  state.counters["report_bytes"] = static_cast<double>(bytes);
}

void BM_ModernNames(benchmark::State& state) {
  size_t found = 0;
  ModernSource read;
  for (auto _ : state) {
    found = 0;
    for (const SourceFile& file : sources) {
      ReadModernSource(file.text, read);
      benchmark::DoNotOptimize(read.names.data());
      found += read.names.size();
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(source_bytes));
  state.counters["names"] = static_cast<double>(found);
}

struct DirectiveAt {
  std::string_view body;  // after the "$"
  uint32_t line;
};

// The directives of a text, "{$...}" and "(*$...*)" with their lines (the
// kernel times the state machine, so comments and strings are not told
// apart here).
std::vector<DirectiveAt> DirectivesOf(std::string_view text) {
  std::vector<DirectiveAt> found;
  uint32_t line = 1;
  size_t counted = 0;  // newlines are counted up to here
  size_t at = 0;
  while ((at = text.find('$', at)) != std::string_view::npos) {
    bool brace = at >= 1 && text[at - 1] == '{';
    bool paren = at >= 2 && text[at - 1] == '*' && text[at - 2] == '(';
    if (!brace && !paren) {
      ++at;
      continue;
    }
    line += static_cast<uint32_t>(
        std::count(text.begin() + counted, text.begin() + at, '\n'));
    counted = at;
    size_t end = text.find(brace ? "}" : "*)", at + 1);
    if (end == std::string_view::npos) end = text.size();
    found.push_back({text.substr(at + 1, end - at - 1), line});
    at = end;
  }
  return found;
}

// Finding the directives of each text, as a reading passes them; the
// machine's kernel below does the same and runs the machine on them, so
// the difference of the two is the machine's cost on text in the cache.
void BM_DirectiveScan(benchmark::State& state) {
  size_t count = 0;
  for (auto _ : state) {
    count = 0;
    for (const SourceFile& file : sources) {
      std::vector<DirectiveAt> found = DirectivesOf(file.text);
      count += found.size();
      benchmark::DoNotOptimize(found.data());
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(source_bytes));
  state.counters["directives"] = static_cast<double>(count);
}

void BM_DirectiveMachine(benchmark::State& state) {
  // Each file starts from the target's symbols, as a configured reading
  // of linux-x86_64 would.
  SymbolTable target;
  std::string error;
  DefineFreePascalTarget("linux-x86_64", target, error);
  size_t branches = 0;
  for (auto _ : state) {
    branches = 0;
    for (const SourceFile& file : sources) {
      DirectiveState machine =
          StartDirectives(LayeredOn(target), Dialect::free_pascal, "fpc");
      machine.explain = false;  // as a reading without --explain
      for (const DirectiveAt& directive : DirectivesOf(file.text)) {
        benchmark::DoNotOptimize(
            ApplyDirective(machine, directive.body, directive.line));
      }
      branches += EndDirectives(machine);
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(source_bytes));
  state.counters["left_open"] = static_cast<double>(branches);
}

}  // namespace

BENCHMARK(BM_UpperCaseInPlace)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CutTokens)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PrepareClassic)->Arg(0)->Arg(16)->Arg(32)->Arg(64)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WalkAndRecord)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CommitAndReport)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ModernNames)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DirectiveScan)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DirectiveMachine)->Unit(benchmark::kMillisecond);

// Own flags, taken out before the library sees the command line:
//   --corpus=DIR      the texts of DIR's files (default: generated units)
//   --corpus-mb=N     at most about N MB of them, sampled evenly (default 16)
int main(int argc, char** argv) {
  std::string corpus;
  size_t budget_mb = 16;
  std::vector<char*> rest;
  for (int at = 0; at < argc; ++at) {
    std::string_view arg(argv[at]);
    if (arg.starts_with("--corpus=")) {
      corpus = std::string(arg.substr(9));
    } else if (arg.starts_with("--corpus-mb=")) {
      budget_mb = static_cast<size_t>(std::strtoul(argv[at] + 12, nullptr, 10));
    } else {
      rest.push_back(argv[at]);
    }
  }
  int rest_count = static_cast<int>(rest.size());
  benchmark::Initialize(&rest_count, rest.data());
  if (benchmark::ReportUnrecognizedArguments(rest_count, rest.data())) return 1;

  FreshPc();
  if (corpus.empty()) {
    GenerateSources(1000);
  } else {
    LoadCorpus(corpus, budget_mb << 20);
  }
  if (sources.empty()) {
    std::fprintf(stderr, "unitxref_bench: no source text to measure\n");
    return 1;
  }
  benchmark::AddCustomContext("source_files", std::to_string(sources.size()));
  benchmark::AddCustomContext("source_bytes", std::to_string(source_bytes));
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  pc_for_scan.reset();
  return 0;
}
