// The views for drawing: the units of cycles, a unit's neighbourhood both
// ways, and the uses among the units chosen.
#include "graph/views.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/graph_model.h"

namespace {

std::string NamesOf(const UnitGraph& graph, const std::vector<UnitId>& units) {
  std::string text;
  for (UnitId unit : units)
    text += (text.empty() ? "" : " ") + graph.units[unit].name;
  return text;
}

TEST(GraphViews, OnlyCycles) {
  UnitGraph graph = graph_model::GraphOf("A>B B~A B>C D>D E>F");
  EXPECT_EQ(NamesOf(graph, UnitsInCycles(StronglyConnected(graph))), "A B D");
}

TEST(GraphViews, FocusFollowsUsesAndUsersNotSiblings) {
  // X and Y share the user U and the used unit S; with depth 1 from X only
  // U and S are near, not the sibling Y (two steps away through either).
  UnitGraph graph = graph_model::GraphOf("T>U U>X U>Y X>S Y>S S>R");
  const UnitId x = graph.Find("X");
  EXPECT_EQ(NamesOf(graph, UnitsNear(graph, x, 0)), "X");
  EXPECT_EQ(NamesOf(graph, UnitsNear(graph, x, 1)), "S U X");
  EXPECT_EQ(NamesOf(graph, UnitsNear(graph, x, 2)), "R S T U X");
  std::vector<UnitId> near = UnitsNear(graph, x, 1);
  std::vector<EdgeId> uses = UsesAmong(graph, near);
  ASSERT_EQ(uses.size(), 2u);
  EXPECT_EQ(graph.edges[uses[0]].line, 2u);  // U>X
  EXPECT_EQ(graph.edges[uses[1]].line, 4u);  // X>S
}

TEST(GraphViews, FocusOnRandomGraphsAsModel) {
  for (uint64_t seed = 0; seed < 200; ++seed) {
    UnitGraph graph = graph_model::RandomGraph(seed, 10, 2);
    const auto all = graph_model::Distances(graph, kAllSections);
    const UnitId center = static_cast<UnitId>(seed % graph.UnitCount());
    const uint32_t depth = static_cast<uint32_t>(seed % 3);
    std::vector<UnitId> expected;
    for (UnitId unit = 0; unit < graph.UnitCount(); ++unit) {
      if (unit == center || all[center][unit] <= depth ||
          all[unit][center] <= depth) {
        expected.push_back(unit);
      }
    }
    EXPECT_EQ(UnitsNear(graph, center, depth), expected) << "seed " << seed;
  }
}

}  // namespace
