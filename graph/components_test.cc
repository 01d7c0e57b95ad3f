// Strongly connected components against reachability both ways, their
// numbering (used units first), and chains far longer than any recursion
// could follow.
#include "graph/components.h"
#include "graph/cycles.h"
#include "graph/metrics.h"
#include "graph/paths.h"
#include "graph/views.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/graph_model.h"

namespace {

// Everything the components promise, against the model's distances.
void ExpectComponentsAsModel(const UnitGraph& graph, SectionMask mask,
                             const std::string& what) {
  const Components components = StronglyConnected(graph, mask);
  const auto dist = graph_model::Distances(graph, mask);
  const size_t n = graph.UnitCount();
  for (UnitId a = 0; a < n; ++a) {
    for (UnitId b = 0; b < n; ++b) {
      ASSERT_EQ(components.of[a] == components.of[b],
                graph_model::SameComponent(dist, a, b))
          << what << ": units " << a << " and " << b;
    }
    const uint32_t component = components.of[a];
    EXPECT_EQ(components.cyclic[component] != 0, dist[a][a] < graph_model::kFar)
        << what << ": unit " << a;
    std::span<const UnitId> members = components.MembersOf(component);
    EXPECT_EQ(std::vector<UnitId>(members.begin(), members.end()),
              graph_model::ComponentOf(dist, a))
        << what;
    EXPECT_EQ(members[components.position[a]], a) << what;
  }
  for (const UseEdge& edge : graph.edges) {
    if (mask & SectionBit(edge.section)) {
      EXPECT_LE(components.of[edge.to], components.of[edge.from]) << what;
    }
  }
}

TEST(GraphComponents, TableOfSmallGraphs) {
  const char* graphs[] = {
      "",
      "A>B B>C",                        // no cycle
      "A>B B>A",                        // interface 2-cycle
      "A~B B~A",                        // implementation 2-cycle
      "A>A",                            // self-use
      "A>B B>C C>A C>D D~E E>D",        // two components and a tail
      "A>B A~B B~A",                    // parallel uses
      "P:program P^A A>B A>C B>D C>D",  // diamond
  };
  for (const char* text : graphs) {
    UnitGraph graph = graph_model::GraphOf(text);
    ExpectComponentsAsModel(graph, kAllSections, text);
    ExpectComponentsAsModel(graph, kInterfaceOnly,
                            std::string(text) + " (interface)");
  }
}

TEST(GraphComponents, RandomGraphsAsModel) {
  for (uint64_t seed = 0; seed < 300; ++seed) {
    UnitGraph graph = graph_model::RandomGraph(seed, 10, 2);
    const std::string what = "seed " + std::to_string(seed);
    ExpectComponentsAsModel(graph, kAllSections, what);
    ExpectComponentsAsModel(graph, kInterfaceOnly, what + " (interface)");
  }
}

// An empty graph, and units without uses: nothing to find, nothing to
// trip over.
TEST(GraphComponents, EmptyGraphAndLoneUnits) {
  UnitGraph empty = GraphBuilder().Build();
  Components none = StronglyConnected(empty);
  EXPECT_EQ(none.Count(), 0u);
  EXPECT_TRUE(FindCycles(empty, none).empty());
  EXPECT_TRUE(ComputeMetrics(empty, none).empty());

  GraphBuilder builder;
  builder.Unit("A");
  builder.Unit("B");
  UnitGraph lone = std::move(builder).Build();
  Components two = StronglyConnected(lone);
  EXPECT_EQ(two.Count(), 2u);
  EXPECT_TRUE(FindCycles(lone, two).empty());
  EXPECT_TRUE(Impact(lone, 0).empty());
  EXPECT_TRUE(UnitsInCycles(two).empty());
}

// 100,000 units in one chain, then closed into one ring: a recursive search
// would need a stack frame for each.
TEST(GraphComponents, LongChainAndRingWithoutRecursion) {
  constexpr uint32_t kLength = 100000;
  for (bool ring : {false, true}) {
    GraphBuilder builder;
    for (uint32_t at = 0; at + 1 < kLength; ++at) {
      builder.Use(builder.Unit("U" + std::to_string(at)),
                  builder.Unit("U" + std::to_string(at + 1)),
                  UseSection::interface_, 0, 1);
    }
    if (ring) {
      builder.Use(builder.Unit("U" + std::to_string(kLength - 1)),
                  builder.Unit("U0"), UseSection::implementation, 0, 1);
    }
    UnitGraph graph = std::move(builder).Build();
    Components all = StronglyConnected(graph);
    EXPECT_EQ(all.Count(), ring ? 1u : kLength);
    EXPECT_EQ(all.cyclic[0] != 0, ring);
    EXPECT_EQ(StronglyConnected(graph, kInterfaceOnly).Count(), kLength);
  }
}

}  // namespace
