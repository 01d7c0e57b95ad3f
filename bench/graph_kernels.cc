// Kernels of the unit graph's analyses on generated graphs of 10 uses a
// unit: building the graph, its components and cycles, its metrics, and why
// and impact for one unit, at 10,000, 25,000, 100,000 and 400,000 units.
//
// After those runs come the growth figures: each kernel timed at 100,000
// and at 400,000 units (one million uses, then four) back to back, in
// alternating order, for several rounds; the figure is the median of the
// rounds' ratios, since on a shared machine the speed changes from one
// second to the next and a pair sees the same speed. The target, for the
// clustered shape: at most 4.4x, PASS or FAIL for each kernel, status 1
// when one fails. Beyond a few megabytes the graph leaves the processor's
// caches, and then even one plain pass over the uses grows faster than
// the graph: the reference kernel "Walk" is that pass (each unit's uses in
// a scattered order of units, each use counted at the unit it leads to),
// and each kernel's growth is also shown against the walk's.
//
// With "--once KERNEL SHAPE UNITS" the program builds that graph and runs
// that kernel once, nothing else: bench/kernel_instructions counts the
// instructions of the kernel alone under callgrind, a measure that the
// caches and the machine's load do not change.
//
// Two shapes: "clustered", packages of 100 units that use units below them
// in their package or in lower packages, with a few uses back up inside a
// package (many small cycles, as in real code); "tangled", uses to any
// unit at all (one component holding nearly every unit, the worst case for
// the cycle analysis).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "graph/components.h"
#include "graph/cycles.h"
#include "graph/metrics.h"
#include "graph/paths.h"
#include "graph/unit_graph.h"

namespace {

constexpr uint32_t kUsesPerUnit = 10;
constexpr uint32_t kClusterSize = 100;
constexpr double kTarget = 4.4;  // 4x the graph, at most this many times
constexpr int kRounds = 9;
const uint32_t kSizes[] = {10000, 25000, 100000, 400000};

struct Use {
  uint32_t from, to;
  UseSection section;
};

struct Generated {
  std::vector<std::string> names;
  std::vector<Use> uses;
};

uint64_t NextRandom(uint64_t& state) {
  uint64_t z = (state += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

Generated Generate(uint32_t units, bool tangled) {
  Generated generated;
  uint64_t state = units * 2 + (tangled ? 1 : 0);
  for (uint32_t at = 0; at < units; ++at) {
    generated.names.push_back("Pkg" + std::to_string(at / kClusterSize) +
                              ".Unit" + std::to_string(at));
  }
  for (uint32_t from = 0; from < units; ++from) {
    const uint32_t cluster = from - from % kClusterSize;
    const uint32_t cluster_end = std::min(cluster + kClusterSize, units);
    for (uint32_t use = 0; use < kUsesPerUnit; ++use) {
      const uint64_t r = NextRandom(state);
      const uint32_t pick = static_cast<uint32_t>(r % 100);
      const auto section = (r >> 8) % 10 < 6 ? UseSection::interface_
                                             : UseSection::implementation;
      uint32_t to;
      if (tangled) {
        to = static_cast<uint32_t>((r >> 16) % units);
      } else if (pick < 3 && from + 1 < cluster_end) {
        to = from + 1 +
             static_cast<uint32_t>((r >> 16) % (cluster_end - from - 1));
      } else if (pick < 83 && from > cluster) {
        to = cluster + static_cast<uint32_t>((r >> 16) % (from - cluster));
      } else if (cluster > 0) {
        to = static_cast<uint32_t>((r >> 16) % cluster);
      } else {
        continue;  // the lowest units of the lowest package use less
      }
      generated.uses.push_back(Use{from, to, section});
    }
  }
  return generated;
}

const Generated& Input(uint32_t units, bool tangled) {
  static std::map<std::pair<uint32_t, bool>, Generated> made;
  auto key = std::make_pair(units, tangled);
  auto at = made.find(key);
  if (at == made.end()) at = made.emplace(key, Generate(units, tangled)).first;
  return at->second;
}

UnitGraph Build(const Generated& input) {
  GraphBuilder builder;
  FileId file = builder.File("generated.pas");
  std::vector<UnitId> ids;
  ids.reserve(input.names.size());
  for (const std::string& name : input.names) {
    ids.push_back(builder.Unit(name));
    builder.Declare(ids.back(), UnitKind::unit, file);
  }
  uint32_t line = 0;
  for (const Use& use : input.uses) {
    builder.Use(ids[use.from], ids[use.to], use.section, file, ++line);
  }
  return std::move(builder).Build();
}

const UnitGraph& Graph(uint32_t units, bool tangled) {
  static std::map<std::pair<uint32_t, bool>, UnitGraph> made;
  auto key = std::make_pair(units, tangled);
  auto at = made.find(key);
  if (at == made.end())
    at = made.emplace(key, Build(Input(units, tangled))).first;
  return at->second;
}

// One run of each kernel on a graph (and the uses it was built from).
void KernelBuild(const Generated& input, const UnitGraph&) {
  UnitGraph graph = Build(input);
  benchmark::DoNotOptimize(graph.edges.data());
}

void KernelCycles(const Generated&, const UnitGraph& graph) {
  std::vector<CyclicComponent> cycles =
      FindCycles(graph, StronglyConnected(graph));
  benchmark::DoNotOptimize(cycles.data());
}

void KernelMetrics(const Generated&, const UnitGraph& graph) {
  std::vector<UnitMetrics> metrics =
      ComputeMetrics(graph, StronglyConnected(graph));
  benchmark::DoNotOptimize(metrics.data());
}

// Why from every 97th unit to the lowest one, and its impact.
void KernelWhyImpact(const Generated&, const UnitGraph& graph) {
  const UnitId target = graph.Find("Pkg0.Unit0");
  std::vector<UnitId> roots;
  for (UnitId unit = 0; unit < graph.UnitCount(); unit += 97)
    roots.push_back(unit);
  std::vector<WhyPath> why = Why(graph, target, roots);
  std::vector<ImpactEntry> impact = Impact(graph, target);
  benchmark::DoNotOptimize(why.data());
  benchmark::DoNotOptimize(impact.data());
}

// The reference: one pass over every use into a fresh per-unit array.
void KernelWalk(const Generated&, const UnitGraph& graph) {
  const auto count = static_cast<uint32_t>(graph.UnitCount());
  std::vector<uint32_t> reached(count, 0);
  for (uint32_t at = 0; at < count; ++at) {
    const auto unit = static_cast<UnitId>((uint64_t{at} * 2654435761u) % count);
    for (const UseEdge& edge : graph.UsesOf(unit)) ++reached[edge.to];
  }
  benchmark::DoNotOptimize(reached.data());
}

struct Kernel {
  const char* name;
  void (*run)(const Generated&, const UnitGraph&);
};
const Kernel kKernels[] = {{"Walk", KernelWalk},
                           {"Build", KernelBuild},
                           {"Cycles", KernelCycles},
                           {"Metrics", KernelMetrics},
                           {"WhyImpact", KernelWhyImpact}};
const char* const kShapes[] = {"clustered", "tangled"};

void Measure(benchmark::State& state, const Kernel& kernel, bool tangled) {
  const auto units = static_cast<uint32_t>(state.range(0));
  const Generated& input = Input(units, tangled);
  const UnitGraph& graph = Graph(units, tangled);
  for (auto _ : state) kernel.run(input, graph);
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(graph.edges.size()));
  state.counters["units"] = static_cast<double>(graph.UnitCount());
  state.counters["uses"] = static_cast<double>(graph.edges.size());
}

double Seconds(const Kernel& kernel, uint32_t units, bool tangled) {
  const Generated& input = Input(units, tangled);
  const UnitGraph& graph = Graph(units, tangled);
  const auto start = std::chrono::steady_clock::now();
  kernel.run(input, graph);
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start)
      .count();
}

// The median over `rounds` of time at 4x `units` over time at `units`.
double Growth(const Kernel& kernel, uint32_t units, bool tangled, int rounds) {
  Seconds(kernel, units, tangled);  // warm-up
  Seconds(kernel, units * 4, tangled);
  std::vector<double> ratios;
  for (int round = 0; round < rounds; ++round) {
    double one, four;
    if (round % 2 == 0) {
      one = Seconds(kernel, units, tangled);
      four = Seconds(kernel, units * 4, tangled);
    } else {
      four = Seconds(kernel, units * 4, tangled);
      one = Seconds(kernel, units, tangled);
    }
    ratios.push_back(four / one);
  }
  std::sort(ratios.begin(), ratios.end());
  return ratios[ratios.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 5 && std::string(argv[1]) == "--once") {
    const std::string name = argv[2];
    const bool tangled = std::string(argv[3]) == "tangled";
    const auto units = static_cast<uint32_t>(std::stoul(argv[4]));
    for (const Kernel& kernel : kKernels) {
      if (name != kernel.name) continue;
      const Generated& input = Input(units, tangled);
      const UnitGraph& graph = Graph(units, tangled);
      kernel.run(input, graph);
      return 0;
    }
    std::fprintf(stderr, "no kernel %s\n", name.c_str());
    return 2;
  }
  for (const Kernel& kernel : kKernels) {
    for (int shape = 0; shape < 2; ++shape) {
      auto* registered = benchmark::RegisterBenchmark(
          (std::string(kernel.name) + "/" + kShapes[shape]).c_str(),
          [&kernel, tangled = shape == 1](benchmark::State& state) {
            Measure(state, kernel, tangled);
          });
      for (uint32_t units : kSizes) registered->Arg(units);
      registered->Unit(benchmark::kMillisecond)->MinTime(0.2);
    }
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();

  bool failed = false;
  std::printf(
      "\n4x the graph, times the time, 100000 -> 400000 units "
      "(median of %d back-to-back pairs; target at most %.1fx for "
      "the clustered shape), and against the walk's:\n",
      kRounds, kTarget);
  for (int shape = 0; shape < 2; ++shape) {
    const bool judged = shape == 0;
    double walk = 0;
    for (const Kernel& kernel : kKernels) {
      const double growth = Growth(kernel, 100000, shape == 1, kRounds);
      const bool reference = kernel.run == KernelWalk;
      if (reference) walk = growth;
      const bool pass = growth <= kTarget;
      if (judged && !reference && !pass) failed = true;
      std::printf("  %-10s %-9s %6.2fx %6.2fx %s\n", kernel.name,
                  kShapes[shape], growth, growth / walk,
                  !judged || reference ? ""
                  : pass               ? "PASS"
                                       : "FAIL");
      std::fflush(stdout);
    }
  }
  return failed ? 1 : 0;
}
