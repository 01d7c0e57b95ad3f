// The unit graph of a run from its files' facts: uses credited to the unit
// that reads them (through its includes, in the includer's section),
// duplicates, unresolved names with every use, orphans, users from files
// no unit reads, cycles of includes, and names left out.
#include "graph/project_graph.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

SourceUse Unit(std::string name, FileId resolved = kNoId,
               UseSection section = UseSection::interface_, uint32_t line = 1,
               bool own = true) {
  SourceUse use;
  use.name = std::move(name);
  use.resolved = resolved;
  use.section = section;
  use.line = line;
  use.own_section = own;
  return use;
}

SourceUse Include(std::string name, FileId resolved, uint32_t line = 1) {
  SourceUse use = Unit(std::move(name), resolved, UseSection::interface_, line);
  use.kind = NameKind::include;
  use.own_section = false;
  return use;
}

SourceRecord File(std::string name, UnitKind kind, std::string unit,
                  std::vector<SourceUse> uses) {
  return {name, "src/" + name, kind, std::move(unit), std::move(uses)};
}

// "A > B (interface) a.pas:3": each unit's credited uses, as read.
std::vector<std::string> Credited(const ProjectGraph& project,
                                  const SourceFacts& facts) {
  std::vector<std::string> lines;
  const UnitGraph& graph = project.graph;
  for (UnitId unit = 0; unit < graph.UnitCount(); ++unit) {
    for (const CreditedUse& use : project.uses[unit]) {
      const SourceUse& at = facts[use.at.file].uses[use.at.use];
      std::string used = use.unit == kNoId ? "{" + at.name + "}"
                                           : graph.units[use.unit].name;
      lines.push_back(graph.units[unit].name + " > " + used + " (" +
                      std::string(SectionName(use.section)) + ") " +
                      facts[use.at.file].name + ":" + std::to_string(at.line));
    }
  }
  return lines;
}

std::vector<std::string> Names(const ProjectGraph& project,
                               const std::vector<UnitId>& units) {
  std::vector<std::string> names;
  for (UnitId unit : units) names.push_back(project.graph.units[unit].name);
  return names;
}

class Project : public ::testing::Test {
 protected:
  // main.pas  program Main: uses App (app.pas), Missing
  // app.pas   unit App: interface {$I defs.inc}, implementation uses Lib
  // defs.inc  (fragment) uses Gone, {$I more.inc}
  // more.inc  (fragment) {$I defs.inc} again: a cycle of includes
  // lib.pas   unit Lib: uses App (a cycle of units), Lib itself
  // util.pas  unit Util: used by nobody
  // lib2.pas  unit LIB again: a duplicate, which uses Util
  void SetUp() override {
    facts = {
        File("main.pas", UnitKind::program, "Main",
             {Unit("App", 1, UseSection::program_uses, 2),
              Unit("Missing", kNoId, UseSection::program_uses, 3)}),
        File("app.pas", UnitKind::unit, "App",
             {Include("defs.inc", 2, 3),
              Unit("Lib", 4, UseSection::implementation, 5)}),
        File("defs.inc", UnitKind::external, "",
             {Unit("gone", kNoId, UseSection::interface_, 1, false),
              Include("more.inc", 3, 2),
              Unit("Lib", 4, UseSection::implementation, 4)}),
        File("more.inc", UnitKind::external, "", {Include("defs.inc", 2, 1)}),
        File("lib.pas", UnitKind::unit, "Lib",
             {Unit("App", 1, UseSection::interface_, 3),
              Unit("lib", 4, UseSection::implementation, 6)}),
        File("util.pas", UnitKind::unit, "Util", {}),
        File("lib2.pas", UnitKind::unit, "LIB",
             {Unit("Util", 5, UseSection::interface_, 2),
              Unit("Gone", kNoId, UseSection::interface_, 3)}),
    };
  }
  SourceFacts facts;
};

TEST_F(Project, CreditsEachUseToTheUnitThatReadsIt) {
  ProjectGraph project = BuildProjectGraph(facts, {});
  EXPECT_EQ(Credited(project, facts),
            (std::vector<std::string>{
                "App > {defs.inc} (interface) app.pas:3",
                "App > gone (interface) defs.inc:1",
                "App > {more.inc} (interface) defs.inc:2",
                "App > {defs.inc} (interface) more.inc:1",
                "App > Lib (implementation) defs.inc:4",
                "App > Lib (implementation) app.pas:5",
                "Lib > App (interface) lib.pas:3",
                "Lib > Lib (implementation) lib.pas:6",
                "Main > App (uses) main.pas:2",
                "Main > Missing (uses) main.pas:3",
            }));
  const UnitGraph& graph = project.graph;
  EXPECT_EQ(graph.files[2], "defs.inc");
  EXPECT_EQ(graph.units[graph.Find("Main")].kind, UnitKind::program);
  EXPECT_EQ(graph.units[graph.Find("missing")].kind, UnitKind::external);
  EXPECT_EQ(graph.units[graph.Find("lib")].file, 4u);  // the first stands
  EXPECT_EQ(project.included_in[2], UseSection::interface_);
  EXPECT_EQ(project.included_in[3], UseSection::interface_);
  EXPECT_FALSE(project.included_in[1]);
}

TEST_F(Project, UsersDuplicatesUnresolvedAndOrphans) {
  ProjectGraph project = BuildProjectGraph(facts, {});
  const UnitGraph& graph = project.graph;
  std::vector<std::string> users;
  for (const UnitUser& user : project.users[graph.Find("Util")]) {
    users.push_back((user.user == kNoId ? "-" : graph.units[user.user].name) +
                    " " + facts[user.at.file].name);
  }
  // Only the duplicate's file uses Util: no unit reads it.
  EXPECT_EQ(users, std::vector<std::string>{"- lib2.pas"});
  ASSERT_EQ(project.duplicates.size(), 1u);
  EXPECT_EQ(project.duplicates[0].unit, graph.Find("Lib"));
  EXPECT_EQ(project.duplicates[0].file, 6u);

  // Every use of a name found nowhere, once each, also from files no unit
  // reads; the name as first written.
  ASSERT_EQ(project.unresolved.size(), 2u);
  EXPECT_EQ(project.unresolved[0].name, "gone");
  ASSERT_EQ(project.unresolved[0].uses.size(), 2u);
  EXPECT_EQ(project.unresolved[0].uses[0].file, 2u);
  EXPECT_EQ(project.unresolved[0].uses[1].file, 6u);
  EXPECT_EQ(project.unresolved[1].name, "Missing");

  // Util is used by a file; Lib uses itself, but App uses it. A program is
  // a root, never an orphan.
  EXPECT_TRUE(project.orphans.empty());
  facts.pop_back();
  project = BuildProjectGraph(facts, {});
  EXPECT_EQ(Names(project, project.orphans), std::vector<std::string>{"Util"});
}

// A unit that uses only itself, and one used only from its own include,
// are orphans.
TEST(ProjectGraph, UsesOfItselfDoNotCount) {
  SourceFacts facts = {
      File("a.pas", UnitKind::unit, "A",
           {Unit("A", 0), Include("a.inc", 1)}),
      File("a.inc", UnitKind::external, "", {Unit("a", 0, {}, 1, false)}),
  };
  ProjectGraph project = BuildProjectGraph(facts, {});
  EXPECT_EQ(Names(project, project.orphans), std::vector<std::string>{"A"});
  EXPECT_EQ(project.users[0].size(), 2u);
}

// Two programs of one name are two roots, each with its uses, and no
// duplicate; a unit after a program of its name is one.
TEST(ProjectGraph, ProgramsOfOneNameAreEachARoot) {
  SourceFacts facts = {
      File("one.pp", UnitKind::program, "Demo",
           {Unit("Lib", 2, UseSection::program_uses, 2)}),
      File("two.pp", UnitKind::program, "demo",
           {Unit("Lib", 2, UseSection::program_uses, 3),
            Unit("Extra", kNoId, UseSection::program_uses, 3)}),
      File("lib.pas", UnitKind::unit, "Lib", {}),
      File("demo.pas", UnitKind::unit, "Demo", {}),
  };
  ProjectGraph project = BuildProjectGraph(facts, {});
  EXPECT_EQ(Credited(project, facts),
            (std::vector<std::string>{"Demo > Lib (uses) one.pp:2",
                                      "demo > Lib (uses) two.pp:3",
                                      "demo > Extra (uses) two.pp:3"}));
  const UnitGraph& graph = project.graph;
  EXPECT_EQ(project.users[graph.Find("Lib")].size(), 2u);
  ASSERT_EQ(project.duplicates.size(), 1u);
  EXPECT_EQ(project.duplicates[0].file, 3u);
  EXPECT_TRUE(project.orphans.empty());
}

// Left out: a unit whose name matches, with its uses; a use whose name
// matches; a use that resolves to a unit whose name matches.
TEST_F(Project, ExcludedNamesAreLeftOutEverywhere) {
  facts[0].uses.push_back(Unit("Helpers", 7, UseSection::program_uses, 4));
  facts.push_back(File("sys.helpers.pas", UnitKind::unit, "Sys.Helpers", {}));
  std::vector<std::string> excludes = {"lib", "sys.*", "GO*"};
  ProjectGraph project = BuildProjectGraph(facts, excludes);
  const UnitGraph& graph = project.graph;
  EXPECT_EQ(graph.Find("Lib"), kNoId);
  EXPECT_EQ(graph.Find("Sys.Helpers"), kNoId);
  EXPECT_EQ(Credited(project, facts),
            (std::vector<std::string>{
                "App > {defs.inc} (interface) app.pas:3",
                "App > {more.inc} (interface) defs.inc:2",
                "App > {defs.inc} (interface) more.inc:1",
                "Main > App (uses) main.pas:2",
                "Main > Missing (uses) main.pas:3",
            }));
  EXPECT_TRUE(project.duplicates.empty());
  ASSERT_EQ(project.unresolved.size(), 1u);
  EXPECT_EQ(project.unresolved[0].name, "Missing");
  // Util's one user declared an excluded unit.
  EXPECT_EQ(Names(project, project.orphans), std::vector<std::string>{"Util"});
}

}  // namespace
