// The cycle analysis: each cyclic component with its shortest cycle, its
// shortest interface-only cycle and a set of uses that breaks its cycles,
// on a table of small graphs, on random graphs against the model, and on a
// component too large to search whole.
#include "graph/cycles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/graph_model.h"

namespace {

// A cycle written with its sections: "A >B ~A" is A interface uses B, B
// implementation uses A.
std::string Written(const UnitGraph& graph, const std::vector<EdgeId>& cycle) {
  if (cycle.empty()) return "";
  std::string text = graph.units[graph.edges[cycle[0]].from].name;
  for (EdgeId at : cycle) {
    const UseEdge& edge = graph.edges[at];
    text += edge.section == UseSection::interface_ ? " >" : " ~";
    text += graph.units[edge.to].name;
  }
  return text;
}

std::vector<CyclicComponent> CyclesOf(const UnitGraph& graph) {
  return FindCycles(graph, StronglyConnected(graph));
}

struct Case {
  const char* graph;
  // Each cyclic component, largest first: "units | shortest | interface".
  std::vector<std::string> components;
};

TEST(GraphCycles, TableOfSmallGraphs) {
  const Case cases[] = {
      {"A>B B>C A>C", {}},
      {"A>B B>A", {"A B | A >B >A | A >B >A"}},
      {"A~B B~A", {"A B | A ~B ~A | "}},
      {"C>D D~C", {"C D | C >D ~C | "}},
      {"A>A B>A", {"A | A >A | A >A"}},
      {"A~A", {"A | A ~A | "}},
      // A short mixed cycle and, inside the same component, a longer one of
      // interface uses only: that one is named, not just any.
      {"A>B B~A B>C C>D D>A", {"A B C D | A >B ~A | A >B >C >D >A"}},
      // Parallel uses in both sections: the interface use makes the cycle.
      {"A~B A>B B>A", {"A B | A >B >A | A >B >A"}},
      // Several components, the largest first, then by smallest unit.
      {"X>Y Y~X A>B B>C C>A M~N N~M",
       {"A B C | A >B >C >A | A >B >C >A", "M N | M ~N ~M | ",
        "X Y | X >Y ~X | "}},
      // The smallest unit's shortest cycle is four uses long; a shorter one
      // runs through larger units only.
      {"A>B B>C C>D D>A C~E E~F F~C",
       {"A B C D E F | C ~E ~F ~C | A >B >C >D >A"}},
      // Two interface cycles in one component: the shorter is named.
      {"A>B B>C C>A C>D D>C", {"A B C D | C >D >C | C >D >C"}},
  };
  for (const Case& c : cases) {
    UnitGraph graph = graph_model::GraphOf(c.graph);
    std::vector<std::string> got;
    for (const CyclicComponent& component : CyclesOf(graph)) {
      std::string units;
      for (UnitId unit : component.units) {
        units += (units.empty() ? "" : " ") + graph.units[unit].name;
      }
      got.push_back(units + " | " + Written(graph, component.shortest_cycle) +
                    " | " + Written(graph, component.interface_cycle));
      EXPECT_TRUE(component.shortest_proven && component.interface_proven);
      EXPECT_FALSE(graph_model::HasCycleWithout(graph, component.units,
                                                component.break_set))
          << c.graph;
    }
    EXPECT_EQ(got, c.components) << c.graph;
  }
}

// What a report line needs comes from the cycle's edges: file, line and
// section of each use.
TEST(GraphCycles, CycleEdgesCarryFileLineAndSection) {
  UnitGraph graph = graph_model::GraphOf("C>D D~C");
  std::vector<CyclicComponent> cycles = CyclesOf(graph);
  ASSERT_EQ(cycles.size(), 1u);
  const std::vector<EdgeId>& cycle = cycles[0].shortest_cycle;
  ASSERT_EQ(cycle.size(), 2u);
  EXPECT_EQ(graph.files[graph.edges[cycle[0]].file], "c.pas");
  EXPECT_EQ(graph.edges[cycle[0]].line, 1u);
  EXPECT_EQ(graph.files[graph.edges[cycle[1]].file], "d.pas");
  EXPECT_EQ(graph.edges[cycle[1]].line, 2u);
  EXPECT_EQ(graph.edges[cycle[1]].section, UseSection::implementation);
  EXPECT_EQ(Written(graph, cycle), "C >D ~C");
}

// Random graphs: every cycle is a real cycle of the right sections from its
// smallest unit, as short as the model's shortest, and the break set
// leaves the component acyclic while cutting at most half of its uses,
// none of them needlessly.
TEST(GraphCycles, RandomGraphsAsModel) {
  for (uint64_t seed = 0; seed < 800; ++seed) {
    // Dense graphs, and sparse ones whose cycles are longer.
    UnitGraph graph = seed < 400 ? graph_model::RandomGraph(seed, 9, 3)
                                 : graph_model::RandomGraph(seed, 12, 2);
    const auto all = graph_model::Distances(graph, kAllSections);
    const auto by_interface = graph_model::Distances(graph, kInterfaceOnly);
    std::vector<CyclicComponent> cycles = CyclesOf(graph);
    size_t cyclic_units = 0;
    for (UnitId unit = 0; unit < graph.UnitCount(); ++unit) {
      cyclic_units += all[unit][unit] < graph_model::kFar;
    }
    size_t listed = 0;
    for (size_t at = 0; at < cycles.size(); ++at) {
      const CyclicComponent& c = cycles[at];
      const std::string what = "seed " + std::to_string(seed);
      listed += c.units.size();
      ASSERT_EQ(c.units, graph_model::ComponentOf(all, c.units[0])) << what;
      ASSERT_TRUE(graph_model::IsCycle(graph, c.shortest_cycle, kAllSections))
          << what;
      EXPECT_EQ(c.shortest_cycle.size(), graph_model::Girth(all, c.units))
          << what;
      const uint32_t interface_girth =
          graph_model::Girth(by_interface, c.units);
      if (interface_girth == graph_model::kFar) {
        EXPECT_FALSE(c.HasInterfaceCycle()) << what;
      } else {
        ASSERT_TRUE(
            graph_model::IsCycle(graph, c.interface_cycle, kInterfaceOnly))
            << what;
        EXPECT_EQ(c.interface_cycle.size(), interface_girth) << what;
      }
      EXPECT_FALSE(graph_model::HasCycleWithout(graph, c.units, c.break_set))
          << what;
      // No use of the set is needless: giving back any one of its pairs
      // (all of that pair's parallel uses) makes a cycle again.
      for (EdgeId cut : c.break_set) {
        const UseEdge& pair = graph.edges[cut];
        std::vector<EdgeId> rest;
        for (EdgeId other : c.break_set) {
          const UseEdge& edge = graph.edges[other];
          if (edge.from != pair.from || edge.to != pair.to) rest.push_back(other);
        }
        EXPECT_TRUE(graph_model::HasCycleWithout(graph, c.units, rest)) << what;
      }
      size_t between = 0, self = 0;
      for (UnitId unit : c.units) {
        for (const UseEdge& edge : graph.UsesOf(unit)) {
          if (edge.to == unit)
            ++self;
          else if (std::binary_search(c.units.begin(), c.units.end(), edge.to))
            ++between;
        }
      }
      EXPECT_LE(c.break_set.size(), between / 2 + self) << what;
      if (at > 0) {
        const CyclicComponent& before = cycles[at - 1];
        EXPECT_TRUE(before.units.size() > c.units.size() ||
                    (before.units.size() == c.units.size() &&
                     before.units[0] < c.units[0]))
            << what;
      }
    }
    EXPECT_EQ(listed, cyclic_units) << "seed " << seed;
  }
}

// The same uses arriving in another order give the same cycles.
TEST(GraphCycles, OrderOfArrivalDoesNotChangeTheCycles) {
  const char* forwards = "A>B B>C C>A B>D D>A C~E E~C A>E E>B";
  const char* backwards = "E>B A>E E~C C~E D>A B>D C>A B>C A>B";
  UnitGraph one = graph_model::GraphOf(forwards);
  UnitGraph two = graph_model::GraphOf(backwards);
  std::vector<CyclicComponent> a = CyclesOf(one), b = CyclesOf(two);
  ASSERT_EQ(a.size(), b.size());
  for (size_t at = 0; at < a.size(); ++at) {
    EXPECT_EQ(Written(one, a[at].shortest_cycle),
              Written(two, b[at].shortest_cycle));
    EXPECT_EQ(Written(one, a[at].interface_cycle),
              Written(two, b[at].interface_cycle));
    EXPECT_EQ(a[at].break_set.size(), b[at].break_set.size());
  }
}

// A ring of 3,000 units with a chord near its end that makes an 11-use
// cycle: searching from every unit would cost more than the budget, so the
// search stops and says that its cycle is not proven the shortest.
TEST(GraphCycles, LargeComponentStopsAtTheBudgetAndSaysSo) {
  constexpr uint32_t kRing = 3000;
  GraphBuilder builder;
  auto name = [](uint32_t at) {
    std::string digits = std::to_string(at);
    return "U" + std::string(5 - digits.size(), '0') + digits;
  };
  for (uint32_t at = 0; at < kRing; ++at) {
    builder.Use(builder.Unit(name(at)), builder.Unit(name((at + 1) % kRing)),
                UseSection::interface_, 0, 1);
  }
  builder.Use(builder.Unit(name(2990)), builder.Unit(name(2980)),
              UseSection::interface_, 0, 1);
  UnitGraph graph = std::move(builder).Build();
  std::vector<CyclicComponent> cycles = CyclesOf(graph);
  ASSERT_EQ(cycles.size(), 1u);
  EXPECT_EQ(cycles[0].units.size(), kRing);
  EXPECT_FALSE(cycles[0].shortest_proven);
  EXPECT_FALSE(cycles[0].interface_proven);
  EXPECT_TRUE(
      graph_model::IsCycle(graph, cycles[0].shortest_cycle, kAllSections));
  // One use of the chain that the two cycles share breaks both.
  ASSERT_EQ(cycles[0].break_set.size(), 1u);
  const UseEdge& cut = graph.edges[cycles[0].break_set[0]];
  EXPECT_GE(cut.from, 2980u);
  EXPECT_LT(cut.from, 2990u);
  EXPECT_EQ(cut.to, cut.from + 1);
}

TEST(GraphCycles, WhatFailsARun) {
  UnitGraph both = graph_model::GraphOf("A>B B>A C~D D~C");
  UnitGraph implementation = graph_model::GraphOf("C~D D~C");
  UnitGraph none = graph_model::GraphOf("A>B");
  struct {
    const UnitGraph* graph;
    CycleLevel level;
    bool fails;
  } cases[] = {
      {&both, CycleLevel::none, false},
      {&both, CycleLevel::interface_, true},
      {&both, CycleLevel::any, true},
      {&implementation, CycleLevel::interface_, false},
      {&implementation, CycleLevel::any, true},
      {&none, CycleLevel::any, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CyclesFail(c.level, CyclesOf(*c.graph)), c.fails)
        << static_cast<int>(c.level);
  }
}

}  // namespace
