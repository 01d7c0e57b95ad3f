// Why a unit is in a build and what a change to it touches, on diamonds and
// on random graphs against the model's distances.
#include "graph/paths.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/graph_model.h"

namespace {

std::string Steps(const UnitGraph& graph, const std::vector<EdgeId>& path) {
  std::string text;
  for (EdgeId at : path) {
    const UseEdge& edge = graph.edges[at];
    if (text.empty()) text = graph.units[edge.from].name;
    text +=
        " -> " + graph.units[edge.to].name + ":" + std::to_string(edge.line);
  }
  return text;
}

// P uses A and B; both use C; C uses D. L, a library, reaches D only
// through its implementation; K, a package, does not reach it.
const char* kDiamond =
    "P:program L:library K:package P^A P^B A>C B~C C>D L^E E~D K+F";

TEST(GraphPaths, WhyFromEachRoot) {
  UnitGraph graph = graph_model::GraphOf(kDiamond);
  const UnitId d = graph.Find("D");
  std::vector<UnitId> roots = RootUnits(graph);
  ASSERT_EQ(roots.size(), 3u);  // K, L, P
  std::vector<WhyPath> why = Why(graph, d, roots);
  ASSERT_EQ(why.size(), 3u);
  EXPECT_EQ(graph.units[why[0].root].name, "K");
  EXPECT_FALSE(why[0].reached);
  EXPECT_TRUE(why[0].path.empty());
  EXPECT_TRUE(why[1].reached);
  EXPECT_EQ(Steps(graph, why[1].path), "L -> E:9 -> D:10");
  EXPECT_TRUE(why[2].reached);
  EXPECT_EQ(Steps(graph, why[2].path), "P -> A:4 -> C:6 -> D:8");

  // Named roots, the target among them.
  const UnitId from[] = {graph.Find("b"), d};
  why = Why(graph, d, from);
  EXPECT_EQ(Steps(graph, why[0].path), "B -> C:7 -> D:8");
  EXPECT_TRUE(why[1].reached);
  EXPECT_TRUE(why[1].path.empty());
}

TEST(GraphPaths, ImpactWithDepthAndInterfaceChains) {
  UnitGraph graph = graph_model::GraphOf(kDiamond);
  std::vector<ImpactEntry> impact = Impact(graph, graph.Find("D"));
  std::vector<std::string> got;
  for (const ImpactEntry& entry : impact) {
    got.push_back(graph.units[entry.unit].name + " " +
                  std::to_string(entry.depth) +
                  (entry.interface_chain ? " interface" : "") +
                  (entry.recompiled ? " recompiled" : ""));
  }
  // E uses D in its implementation: recompiled, but its own interface does
  // not change, so L, which uses E, is not. B uses C (whose interface uses
  // D) in its implementation: recompiled too, and so is P, which uses A.
  EXPECT_EQ(got, (std::vector<std::string>{
                     "C 1 interface recompiled", "E 1 recompiled",
                     "A 2 interface recompiled", "B 2 recompiled", "L 2",
                     "P 3 recompiled"}));
}

TEST(GraphPaths, ACycleThroughTheTargetLeavesItOut) {
  UnitGraph graph = graph_model::GraphOf("A>B B>A");
  std::vector<ImpactEntry> impact = Impact(graph, graph.Find("A"));
  ASSERT_EQ(impact.size(), 1u);
  EXPECT_EQ(graph.units[impact[0].unit].name, "B");
}

TEST(GraphPaths, RandomGraphsAsModel) {
  for (uint64_t seed = 0; seed < 300; ++seed) {
    UnitGraph graph = graph_model::RandomGraph(seed, 9, 2);
    const auto all = graph_model::Distances(graph, kAllSections);
    const auto by_interface = graph_model::Distances(graph, kInterfaceOnly);
    const UnitId target = static_cast<UnitId>(seed % graph.UnitCount());
    const std::string what = "seed " + std::to_string(seed);

    std::vector<UnitId> everyone;
    for (UnitId unit = 0; unit < graph.UnitCount(); ++unit)
      everyone.push_back(unit);
    for (const WhyPath& why : Why(graph, target, everyone)) {
      const uint32_t distance = why.root == target ? 0 : all[why.root][target];
      ASSERT_EQ(why.reached, distance < graph_model::kFar) << what;
      if (!why.reached) continue;
      ASSERT_EQ(why.path.size(), distance) << what;
      UnitId at = why.root;
      for (EdgeId use : why.path) {
        ASSERT_EQ(graph.edges[use].from, at) << what;
        at = graph.edges[use].to;
      }
      EXPECT_EQ(at, target) << what;
    }

    std::vector<ImpactEntry> impact = Impact(graph, target);
    size_t expected = 0;
    for (UnitId unit = 0; unit < graph.UnitCount(); ++unit) {
      expected += unit != target && all[unit][target] < graph_model::kFar;
    }
    ASSERT_EQ(impact.size(), expected) << what;
    for (const ImpactEntry& entry : impact) {
      EXPECT_EQ(entry.depth, all[entry.unit][target]) << what;
      EXPECT_EQ(entry.interface_chain,
                by_interface[entry.unit][target] < graph_model::kFar)
          << what;
      bool recompiled = false;
      for (const UseEdge& edge : graph.UsesOf(entry.unit)) {
        recompiled |= edge.to == target ||
                      by_interface[edge.to][target] < graph_model::kFar;
      }
      EXPECT_EQ(entry.recompiled, recompiled) << what;
    }
  }
}

}  // namespace
