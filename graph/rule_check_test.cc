// The rule check and the baseline: forbidden uses with their file and line,
// forbidden cycles of each level with a subject that starts at the smallest
// name, and which violations a baseline ignores, which are new and which of
// its entries are stale.
#include "graph/rule_check.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graph/baseline.h"
#include "tests/graph_model.h"

namespace {

// Flattens each violation to "rule: file:line subject", so that one comparison checks the fields
// and the order together.
std::vector<std::string> Lines(const std::vector<Violation>& violations) {
  std::vector<std::string> lines;
  for (const Violation& v : violations) {
    lines.push_back(v.rule + ": " + v.file + ":" + std::to_string(v.line) +
                    " " + v.subject);
  }
  return lines;
}

ForbidRule Forbid(std::string name, std::vector<std::string> from,
                  std::vector<std::string> to) {
  ForbidRule rule;
  rule.name = std::move(name);
  rule.from = std::move(from);
  rule.to = std::move(to);
  return rule;
}

ForbidRule NoCycles(std::string name, CycleLevel level) {
  ForbidRule rule;
  rule.name = std::move(name);
  rule.cycles = level;
  return rule;
}

// The line numbers the tests expect are the positions of the uses in this list, counted from 1:
// "Core.Data>Core.Utils" is fourth and shows up as core.data.pas:4, "Tools>FMX.Types" is eighth
// and shows up as tools.pas:8.
class GraphRules : public ::testing::Test {
 protected:
  // Core.Utils uses Vcl.Forms in both sections; Core.Data and Core.Utils
  // use each other through interfaces; Tools and Help through an
  // implementation use.
  UnitGraph graph = graph_model::GraphOf(
      "Core.Utils>Vcl.Forms Core.Utils~Vcl.Forms Core.Utils>Core.Data "
      "Core.Data>Core.Utils Core.Data>System.SysUtils Tools>Help Help~Tools "
      "Tools>FMX.Types Vcl.Forms:external");
  // Must stay declared after `graph`: members are initialized in declaration order, and this
  // initializer reads the graph.
  std::vector<CyclicComponent> cycles =
      FindCycles(graph, StronglyConnected(graph));
};

// "TOOLS" and "fmx.*" show that patterns ignore case, and "half", with no `to` patterns, must add
// nothing even though its `from` matches every unit.
TEST_F(GraphRules, ForbiddenUsesEachWithFileAndLine) {
  const ForbidRule rules[] = {
      Forbid("core-no-ui", {"Core.*"}, {"Vcl.*", "fmx.*"}),
      Forbid("tools-no-ui", {"TOOLS"}, {"FMX.*"}), Forbid("half", {"*"}, {})};
  std::vector<Violation> violations = CheckRules(graph, rules, cycles);
  EXPECT_EQ(Lines(violations),
            (std::vector<std::string>{
                "core-no-ui: core.utils.pas:1 Core.Utils -> Vcl.Forms",
                "core-no-ui: core.utils.pas:2 Core.Utils -> Vcl.Forms",
                "tools-no-ui: tools.pas:8 Tools -> FMX.Types"}));
  // Stops the test before uses[0] is read from an empty list. The interface use sorts ahead of the
  // parallel implementation use, so index 1 is the implementation one.
  ASSERT_EQ(violations[1].uses.size(), 1u);
  EXPECT_EQ(graph.edges[violations[1].uses[0]].section,
            UseSection::implementation);
}

TEST_F(GraphRules, ForbiddenCyclesByLevel) {
  const ForbidRule rules[] = {
      NoCycles("no-interface-cycles", CycleLevel::interface_),
      NoCycles("no-cycles", CycleLevel::any)};
  std::vector<Violation> violations = CheckRules(graph, rules, cycles);
  EXPECT_EQ(
      Lines(violations),
      (std::vector<std::string>{
          "no-interface-cycles: core.data.pas:4 Core.Data -> Core.Utils -> "
          "Core.Data",
          "no-cycles: core.data.pas:4 Core.Data -> Core.Utils -> Core.Data",
          "no-cycles: help.pas:7 Help -> Tools -> Help"}));
  EXPECT_EQ(violations[2].uses.size(), 2u);
}

TEST_F(GraphRules, BaselineIgnoresKnownViolationsAndNamesStaleOnes) {
  const ForbidRule rules[] = {Forbid("core-no-ui", {"Core.*"}, {"Vcl.*"}),
                              NoCycles("no-cycles", CycleLevel::any)};
  // Indexes used below: 0 and 1 are the two uses of Vcl.Forms by Core.Utils, 2 is the Core cycle
  // and 3 is the Help cycle.
  std::vector<Violation> violations = CheckRules(graph, rules, cycles);
  ASSERT_EQ(violations.size(), 4u);

  std::vector<BaselineKey> recorded = BaselineKeysOf(violations);
  ASSERT_EQ(recorded.size(), 3u);  // the two uses of one pair are one entry
  EXPECT_EQ(recorded[0].rule, "core-no-ui");
  EXPECT_EQ(recorded[1].subject, "Core.Data -> Core.Utils -> Core.Data");
  // Three entries cover four violations, since one entry matches both parallel uses on rule and
  // subject.
  BaselineComparison same = CompareWithBaseline(violations, recorded);
  EXPECT_TRUE(same.fresh.empty());
  EXPECT_EQ(same.ignored.size(), 4u);
  EXPECT_TRUE(same.stale.empty());

  // The last two entries match nothing: one names a cycle that the graph lacks, the other has a
  // real subject under a different rule, and both parts must agree.
  const BaselineKey baseline[] = {
      {"core-no-ui", "CORE.UTILS -> vcl.forms"},  // another spelling matches
      {"no-cycles", "Help -> Tools -> Help"},
      {"no-cycles", "Gone -> Away -> Gone"},
      {"other-rule", "Core.Data -> Core.Utils -> Core.Data"},
  };
  // `ignored` and `fresh` hold indexes into the violations, `stale` holds indexes into the
  // baseline. The Core cycle, violation 2, is fresh because its subject is listed only under
  // "other-rule".
  BaselineComparison comparison = CompareWithBaseline(violations, baseline);
  EXPECT_EQ(comparison.ignored, (std::vector<size_t>{0, 1, 3}));
  EXPECT_EQ(comparison.fresh, (std::vector<size_t>{2}));
  EXPECT_EQ(comparison.stale, (std::vector<size_t>{2, 3}));
}

TEST_F(GraphRules, NoRulesNoViolations) {
  // The fixture's cycles are passed in, yet without a rule that forbids them they are no
  // violations.
  EXPECT_TRUE(CheckRules(graph, {}, cycles).empty());
  BaselineComparison empty = CompareWithBaseline({}, {});
  EXPECT_TRUE(empty.fresh.empty() && empty.ignored.empty() &&
              empty.stale.empty());
}

}  // namespace
