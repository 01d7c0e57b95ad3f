// The graph's builder: numbering by folded name whatever the order of
// arrival, the first spelling and the first declaration kept, parallel uses
// kept side by side, and adjacency arrays that list exactly the edges.
#include "graph/unit_graph.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

#include "tests/graph_model.h"

namespace {

// Builds small unit graphs, by hand through GraphBuilder or from graph_model, and checks the
// units, edges and adjacency arrays that come out. The builder hands out ids in order of arrival,
// and Build numbers the units anew by key, so an id from before Build does not index the finished
// graph. The tests therefore reach units afterwards through Find, through the id list that Build
// fills, or by their expected sorted position.
std::vector<std::string> Names(const UnitGraph& graph) {
  std::vector<std::string> names;
  for (const UnitNode& unit : graph.units) names.push_back(unit.name);
  return names;
}

// Zeta, alpha and Beta arrive in that order and come out as alpha 0, Beta 1 and Zeta 2; the later
// ZETA adds no unit and leaves the spelling alone.
TEST(GraphBuilder, NumbersUnitsByFoldedNameAndKeepsTheFirstSpelling) {
  GraphBuilder builder;
  UnitId zeta = builder.Unit("Zeta");
  UnitId alpha = builder.Unit("alpha");
  EXPECT_EQ(builder.Unit("ZETA"), zeta);
  UnitId beta = builder.Unit("Beta");
  FileId file = builder.File("zeta.pas");
  EXPECT_EQ(builder.File("zeta.pas"), file);
  EXPECT_NE(builder.File("ZETA.PAS"), file);  // paths are not folded
  builder.Use(zeta, alpha, UseSection::interface_, file, 3);
  builder.Use(beta, zeta, UseSection::implementation, file, 4);
  UnitGraph graph = std::move(builder).Build();

  EXPECT_EQ(Names(graph), (std::vector<std::string>{"alpha", "Beta", "Zeta"}));
  EXPECT_EQ(graph.Find("zeta"), 2u);
  EXPECT_EQ(graph.Find("ALPHA"), 0u);
  EXPECT_EQ(graph.Find("gamma"), kNoId);
  ASSERT_EQ(graph.edges.size(), 2u);
  EXPECT_EQ(graph.edges[0].from, 1u);  // Beta's use comes first now
  EXPECT_EQ(graph.edges[0].to, 2u);
  EXPECT_EQ(graph.edges[0].line, 4u);
  // Compared by path, so the check does not depend on how files are numbered.
  EXPECT_EQ(graph.files[graph.edges[1].file], "zeta.pas");
}

// The build tells each builder id's new id: that of the unit Find gives
// for its name, a root of its own included.
TEST(GraphBuilder, BuildTellsTheNewIdOfEachUnit) {
  GraphBuilder builder;
  const std::vector<std::string> names = {"Zeta", "alpha", "Beta", "Mid"};
  for (const std::string& name : names) builder.Unit(name);
  // The plain name is taken by alpha, so this root becomes a fifth unit with builder id 4, which
  // is why the list below has one entry more than `names`.
  UnitId root = builder.Root("ALPHA", 7);
  std::vector<UnitId> ids;
  UnitGraph graph = std::move(builder).Build(&ids);
  ASSERT_EQ(ids.size(), names.size() + 1);
  for (UnitId at = 0; at < names.size(); ++at) {
    EXPECT_EQ(ids[at], graph.Find(names[at])) << names[at];
  }
  // Such a root's key is the folded name, a zero byte and the number given to Root. Joining the
  // pieces keeps the zero byte, where a single literal passed as a C string would end at it.
  EXPECT_EQ(ids[root], graph.Find(std::string("alpha") + '\0' + "7"));
  EXPECT_NE(ids[root], graph.Find("alpha"));
}

// Names that share their first 16 bytes or more, and one that is a prefix
// of the others, still come in the order of their folded names.
TEST(GraphBuilder, LongNamesWithCommonPrefixesInOrder) {
  const std::vector<std::string> sorted = {
      "Company.Product.Core",   "company.product.core.a",
      "Company.Product.Core.B", "COMPANY.PRODUCT.CORE.b2",
      "Company.Product.Corf",   "Company.Product.Core\xc3\xa9"};
  GraphBuilder builder;
  // Added from last to first, so that order of arrival cannot pass for sorting.
  for (auto name = sorted.rbegin(); name != sorted.rend(); ++name) {
    builder.Unit(*name);
  }
  UnitGraph graph = std::move(builder).Build();
  std::vector<std::string> expected = sorted;
  // The sort is needed because the list is not fully in order: its last name belongs before Corf,
  // as e precedes f where the two part.
  std::sort(expected.begin(), expected.end(),
            [](const std::string& a, const std::string& b) {
              return FoldedName(a) < FoldedName(b);
            });
  EXPECT_EQ(Names(graph), expected);
  for (const std::string& name : sorted) {
    EXPECT_EQ(graph.units[graph.Find(name)].name, name);
  }
}

TEST(GraphBuilder, FirstDeclarationStandsAndUndeclaredNamesAreExternal) {
  GraphBuilder builder;
  UnitId unit = builder.Unit("Shared");
  UnitId used = builder.Unit("Outside");
  EXPECT_TRUE(builder.Declare(unit, UnitKind::unit, builder.File("a.pas")));
  // A second declaration is refused with false, and neither its kind nor its file replaces the
  // first.
  EXPECT_FALSE(builder.Declare(unit, UnitKind::program, builder.File("b.pas")));
  builder.Use(unit, used, UseSection::interface_, 0, 1);
  UnitGraph graph = std::move(builder).Build();
  const UnitNode& shared = graph.units[graph.Find("shared")];
  EXPECT_EQ(shared.kind, UnitKind::unit);
  EXPECT_EQ(graph.files[shared.file], "a.pas");
  const UnitNode& outside = graph.units[graph.Find("outside")];
  // Outside was only ever used, never declared, so it has no file either.
  EXPECT_EQ(outside.kind, UnitKind::external);
  EXPECT_EQ(outside.file, kNoId);
}

TEST(GraphBuilder, ARootOfANameTakenIsANodeOfItsOwn) {
  GraphBuilder builder;
  UnitId first = builder.Unit("Tool");
  UnitId second = builder.Root("Tool", 7);
  EXPECT_NE(first, second);
  // The same folded name with the same number finds the existing root instead of adding a third
  // node.
  EXPECT_EQ(builder.Root("TOOL", 7), second);
  EXPECT_EQ(builder.Unit("tool"), first);  // a use names the first
  // The builder was given no paths here, so 3 and 7 are bare ids to compare and must not be looked
  // up in graph.files.
  builder.Declare(first, UnitKind::program, 3);
  builder.Declare(second, UnitKind::program, 7);
  builder.Use(second, first, UseSection::program_uses, 7, 1);
  UnitGraph graph = std::move(builder).Build();
  ASSERT_EQ(graph.UnitCount(), 2u);
  EXPECT_EQ(graph.units[0].name, "Tool");
  EXPECT_EQ(graph.units[1].name, "Tool");
  EXPECT_EQ(graph.units[graph.Find("tool")].file, 3u);
  // The literal is split because \07 would be read as one octal escape, and the length 6 keeps the
  // zero byte in the string.
  EXPECT_EQ(graph.units[graph.Find(std::string("tool\0" "7", 6))].file, 7u);
  EXPECT_EQ(graph.edges.size(), 1u);
}

TEST(GraphBuilder, KeepsParallelUsesSideBySideInterfaceFirst) {
  UnitGraph graph = graph_model::GraphOf("A~B A>C A>B A~B B>A");
  ASSERT_EQ(graph.edges.size(), 5u);
  std::vector<std::tuple<UnitId, UnitId, UseSection, uint32_t>> got;
  for (const UseEdge& e : graph.edges) {
    got.emplace_back(e.from, e.to, e.section, e.line);
  }
  using S = UseSection;
  EXPECT_EQ(got, (std::vector<std::tuple<UnitId, UnitId, UseSection, uint32_t>>{
                     {0, 1, S::interface_, 3},
                     {0, 1, S::implementation, 1},
                     {0, 1, S::implementation, 4},
                     {0, 2, S::interface_, 2},
                     {1, 0, S::interface_, 5}}));
}

// The adjacency arrays against a plain listing of the edges, on random
// graphs with self-uses, parallel uses and units that use nothing.
TEST(GraphBuilder, AdjacencyListsEveryEdgeOnceBothWays) {
  for (uint64_t seed = 0; seed < 200; ++seed) {
    UnitGraph graph = graph_model::RandomGraph(seed, 12, 4);
    ASSERT_TRUE(std::is_sorted(
        graph.units.begin(), graph.units.end(),
        [](const UnitNode& a, const UnitNode& b) { return a.key < b.key; }));
    for (UnitId unit = 0; unit < graph.UnitCount(); ++unit) {
      std::vector<EdgeId> out, in;
      for (EdgeId at = 0; at < graph.edges.size(); ++at) {
        if (graph.edges[at].from == unit) out.push_back(at);
        if (graph.edges[at].to == unit) in.push_back(at);
      }
      ASSERT_EQ(graph.UsesOf(unit).size(), out.size()) << seed;
      if (!out.empty()) {
        // Comparing addresses shows that UsesOf is a view into graph.edges and not a copy.
        EXPECT_EQ(&graph.UsesOf(unit)[0], &graph.edges[out[0]]) << seed;
        // A unit's uses must be neighbours: ids 3, 4 and 5 give 5 - 3 + 1 = 3, and a gap would
        // make the span larger than the count.
        EXPECT_EQ(out.back() - out.front() + 1, out.size()) << seed;
      }
      std::vector<EdgeId> users;
      for (const IncomingUse& use : graph.UsersOf(unit)) {
        // An incoming entry repeats the user and section of its edge, and both must agree with it.
        EXPECT_EQ(use.from, graph.edges[use.edge].from) << seed;
        EXPECT_EQ(use.section, graph.edges[use.edge].section) << seed;
        users.push_back(use.edge);
      }
      // The order counts too: users come by ascending edge id, and a self-use appears here as well
      // as among the unit's own uses.
      EXPECT_EQ(users, in) << seed;
    }
  }
}

TEST(GraphBuilder, EmptyGraph) {
  UnitGraph graph = GraphBuilder().Build();
  EXPECT_EQ(graph.UnitCount(), 0u);
  // The array has one closing entry beyond the units, so it holds one element even with no units.
  EXPECT_EQ(graph.out_begin.size(), 1u);
  EXPECT_EQ(graph.Find("A"), kNoId);
}

}  // namespace
