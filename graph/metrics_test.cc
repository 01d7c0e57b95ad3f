// Fan-in and fan-out by section and the depth of each unit, with cycles
// taken once, against hand counts and the model's longest chains.
#include "graph/metrics.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/graph_model.h"

namespace {

TEST(GraphMetrics, FansCountDistinctUnitsBySection) {
  // A uses B in both sections, and B twice in its interface (two branches
  // of a conditional), and C in its implementation.
  UnitGraph graph = graph_model::GraphOf("A>B A>B A~B A~C D>B");
  std::vector<UnitMetrics> metrics =
      ComputeMetrics(graph, StronglyConnected(graph));
  const auto in_interface = static_cast<size_t>(UseSection::interface_);
  const auto in_implementation =
      static_cast<size_t>(UseSection::implementation);
  const UnitMetrics& a = metrics[graph.Find("A")];
  EXPECT_EQ(a.fan_out[in_interface], 1u);
  EXPECT_EQ(a.fan_out[in_implementation], 2u);
  EXPECT_EQ(a.fan_out_units, 2u);
  EXPECT_EQ(a.fan_in_units, 0u);
  const UnitMetrics& b = metrics[graph.Find("B")];
  EXPECT_EQ(b.fan_in[in_interface], 2u);
  EXPECT_EQ(b.fan_in[in_implementation], 1u);
  EXPECT_EQ(b.fan_in_units, 2u);
  EXPECT_EQ(b.fan_out_units, 0u);
}

TEST(GraphMetrics, DepthTakesACycleAsOneStep) {
  // P -> A -> {B <-> C} -> D, and a self-use on D.
  UnitGraph graph = graph_model::GraphOf("P^A A>B B>C C~B C>D D>D A>D");
  std::vector<UnitMetrics> metrics =
      ComputeMetrics(graph, StronglyConnected(graph));
  std::string depths;
  for (const char* name : {"P", "A", "B", "C", "D"}) {
    depths += std::to_string(metrics[graph.Find(name)].depth);
  }
  EXPECT_EQ(depths, "32110");
}

TEST(GraphMetrics, DepthOnRandomGraphsAsTheLongestChain) {
  for (uint64_t seed = 0; seed < 300; ++seed) {
    UnitGraph graph = graph_model::RandomGraph(seed, 9, 2);
    const auto all = graph_model::Distances(graph, kAllSections);
    std::vector<UnitMetrics> metrics =
        ComputeMetrics(graph, StronglyConnected(graph));
    for (UnitId unit = 0; unit < graph.UnitCount(); ++unit) {
      EXPECT_EQ(metrics[unit].depth,
                graph_model::LongestChain(graph, all, unit))
          << "seed " << seed << " unit " << unit;
    }
  }
}

}  // namespace
