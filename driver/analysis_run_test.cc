// Whole runs of the unit graph's analyses on small projects: the cycles
// with their uses and exit status, --why, --impact and the limited
// drawings, with the command-line errors that go with them.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "driver/driver.h"
#include "tests/test_pc.h"

namespace {

using Files = std::vector<std::pair<std::string, std::string>>;

// A unit of name `name` whose interface uses `interface` and whose
// implementation uses `implementation` (a comma list, or "").
std::string Unit(const std::string& name, const std::string& interface,
                 const std::string& implementation = "") {
  std::string text = "unit " + name + ";\ninterface\n";
  text += interface.empty() ? "\n" : "uses " + interface + ";\n";
  text += "implementation\n";
  text += implementation.empty() ? "\n" : "uses " + implementation + ";\n";
  return text + "end.\n";
}

// What one run leaves behind. The two streams are kept apart because some tests expect a message
// on standard output and others expect it on standard error with nothing on the other stream.
struct Outcome {
  int status;
  std::string out;
  std::string err;
};

// Each call builds its own TestPc, so no file or output carries over from one run to the next. The
// arguments are taken by value, so adding "-q" in front and the mask at the end leaves a test's
// table of cases as it was.
Outcome RunOn(const Files& files, std::vector<std::string> arguments) {
  TestPc pc;
  for (const auto& [path, text] : files) pc.AddFile(path, text);
  arguments.insert(arguments.begin(), "-q");
  arguments.push_back("*.pas");
  pc.machine.arguments = arguments;
  int status = pc.Run();
  return {status, pc.machine.stdout_bytes, pc.machine.stderr_bytes};
}

const Files kTwoCycles = {
    {"a.pas", "unit A;\ninterface\nuses B;\nimplementation\nend.\n"},
    {"b.pas", "unit B;\ninterface\nuses A;\nimplementation\nend.\n"},
    {"c.pas", "unit C;\ninterface\nuses D;\nimplementation\nend.\n"},
    {"d.pas", "unit D;\ninterface\n\nimplementation\nuses C;\nend.\n"},
    {"main.pas", "program Main;\nuses A, C;\nbegin end.\n"},
};

TEST(CyclesRun, EachComponentWithItsCycleUseByUse) {
  Outcome run = RunOn(kTwoCycles, {"--cycles"});
  // The text is compared whole, so the order of the components, the blank line after each and the
  // closing count are all fixed by this test. A cycle is called an interface cycle only when each
  // of its uses is in an interface: the one use on d.pas:5 makes the second an implementation
  // cycle.
  EXPECT_EQ(run.out,
            "interface cycle (the compilers reject it): A -> B -> A\n"
            "  a.pas:3  A interface uses B\n"
            "  b.pas:3  B interface uses A\n"
            "\n"
            "implementation cycle: C -> D -> C\n"
            "  c.pas:3  C interface uses D\n"
            "  d.pas:5  D implementation uses C\n"
            "\n"
            "2 components with cycles (1 with an interface cycle)\n");
  // With no --fail-on the interface cycle alone decides the status. The cycle through C and D
  // would give 0, as the third case of the next test shows.
  EXPECT_EQ(run.status, 1);
  // Cycles are findings, not errors of the run, so they leave standard error empty even when the
  // status is 1.
  EXPECT_EQ(run.err, "");
}

TEST(CyclesRun, TheExitStatusFollowsTheLevel) {
  // The same two units with one difference: D's use of C is in its implementation here and is gone
  // in the acyclic set. Any change in status between the two therefore comes from that single use.
  const Files implementation_only = {
      {"c.pas", Unit("C", "D")}, {"d.pas", Unit("D", "", "C")}};
  const Files acyclic = {{"c.pas", Unit("C", "D")}, {"d.pas", Unit("D", "")}};
  struct Case {
    // A pointer to one of the lists above, which must outlive the table. It lets several cases
    // share a project without copying it.
    const Files* files;
    std::vector<std::string> options;
    int status;
  } cases[] = {
      {&kTwoCycles, {"--cycles"}, 1},
      {&kTwoCycles, {"--cycles", "--fail-on=none"}, 0},
      {&implementation_only, {"--cycles"}, 0},
      {&implementation_only, {"--cycles", "--fail-on=any"}, 1},
      {&implementation_only, {"--fail-on=interface", "--cycles"}, 0},
      {&acyclic, {"--cycles", "--fail-on=any"}, 0},
  };
  for (const Case& c : cases) {
    // The default level passes an implementation cycle and "any" does not, while "none" passes
    // even an interface cycle. With no cycle at all, "any" still gives 0. The fifth case puts
    // --fail-on before --cycles, so the order of the two options must not matter.
    EXPECT_EQ(RunOn(*c.files, c.options).status, c.status)
        << c.options.back() << " " << c.files->size();
  }
  EXPECT_EQ(RunOn(acyclic, {"--cycles"}).out, "no cycles\n");
}

TEST(CyclesRun, SelfUseLargeComponentAndTheBranchesOfAConditional) {
  // A uses itself; X, Y and Z form one component whose shortest cycle is
  // two of them; the cycle through W needs both branches of its {$IFDEF}.
  const Files files = {
      {"a.pas", Unit("A", "A")},
      {"x.pas", Unit("X", "Y", "Z")},
      {"y.pas", Unit("Y", "", "X")},
      {"z.pas", Unit("Z", "", "Y")},
      {"v.pas", "unit V;\ninterface\nuses {$IFDEF ONE} W {$ELSE} Lib "
                "{$ENDIF};\nimplementation\nend.\n"},
      {"w.pas", "unit W;\ninterface\n{$IFNDEF ONE}\nuses V;\n{$ENDIF}\n"
                "implementation\nend.\n"},
  };
  Outcome run = RunOn(files, {"--cycles"});
  // X, Y and Z hold two cycles: X -> Y -> X and X -> Z -> Y -> X. Both pass through Y's use of X,
  // so removing that one use breaks both, and it is the use the report must suggest. The
  // components come as three units, two and then one, which is why A is last. The suggestion is
  // expected only where the component is larger than the cycle shown.
  EXPECT_EQ(run.out,
            "implementation cycle: X -> Y -> X\n"
            "  x.pas:3  X interface uses Y\n"
            "  y.pas:5  Y implementation uses X\n"
            "  the component holds 3 units; removing this use breaks all of "
            "its cycles (a heuristic's choice, not always the fewest):\n"
            "    y.pas:5  Y implementation uses X\n"
            "\n"
            "interface cycle (the compilers reject it): V -> W -> V\n"
            "  v.pas:3  V interface uses W\n"
            "  w.pas:4  W interface uses V\n"
            "\n"
            "interface cycle (the compilers reject it): A -> A\n"
            "  a.pas:3  A interface uses A\n"
            "\n"
            "3 components with cycles (2 with an interface cycle)\n");
  // The first component alone would give 0. The status comes from V with W and from A's use of
  // itself, both of them interface cycles.
  EXPECT_EQ(run.status, 1);

  // In one configuration the cycle through W is gone, whichever way ONE
  // goes: no single build has both of its uses.
  for (const char* define : {"-dONE", "-uONE"}) {
    // With ONE defined, W no longer uses V; with it undefined, V uses Lib in place of W. Either
    // option switches the run to one configuration, so the count falls from 3 components to 2, and
    // from 2 interface cycles to 1.
    Outcome one = RunOn(files, {"--cycles", define});
    EXPECT_EQ(one.out.find("V -> W"), std::string::npos) << define;
    EXPECT_NE(one.out.find("2 components with cycles (1 with an interface "
                           "cycle)\n"),
              std::string::npos)
        << one.out;
  }
}

// A chain that is found gives status 0, and no chain or an unknown unit gives 1. The answer goes
// to standard output in each of these cases, including the ones that find nothing.
TEST(WhyRun, ShortestChainsFromTheRootsOrFromAStart) {
  // The first case asks for "d" and is answered with D, so names match without regard to case. In
  // the second, C reaches only D and itself, so the chain must come from the other start, A.
  // Asking for Main, a root, gives a chain with no uses in it, which still counts as found.
  struct Case {
    std::vector<std::string> options;
    int status;
    std::string out;
  } cases[] = {
      {{"--why=d"}, 0,
       "Main -> C -> D\n  main.pas:2  Main uses C\n"
       "  c.pas:3     C interface uses D\n\n"},
      {{"--why=B", "--from=C", "--from=A"}, 0,
       "A -> B\n  a.pas:3  A interface uses B\n\n"},
      {{"--why=D", "--from=A"}, 1, "D is not used by A\n"},
      {{"--why=Main"}, 0, "Main (the unit itself)\n\n"},
      {{"--why=Nope"}, 1, "no unit Nope among the units of the graph\n"},
      {{"--why=A", "--from=Nope"}, 1,
       "no unit Nope among the units of the graph\n"},
  };
  for (const Case& c : cases) {
    Outcome run = RunOn(kTwoCycles, c.options);
    EXPECT_EQ(run.out, c.out) << c.options[0];
    EXPECT_EQ(run.status, c.status) << c.options[0];
  }
  // Without a program there is no root to start from. A does use B, but A is not taken as a start
  // by itself, so the answer is a message of its own and status 1.
  const Files no_program = {{"a.pas", Unit("A", "B")}, {"b.pas", Unit("B", "")}};
  Outcome run = RunOn(no_program, {"--why=B"});
  EXPECT_EQ(run.out,
            "B is not used by any program, library or package (none is among "
            "the files read)\n");
  EXPECT_EQ(run.status, 1);
}

// Lib's interface reaches App through App's interface, so a unit that uses App is recompiled too.
// Gui uses App only in its implementation, which ends the chain there: Main, at depth 3, is listed
// without a mark.
TEST(ImpactRun, UsersByDepthMarkedWhereTheInterfaceChainRuns) {
  const Files files = {
      {"lib.pas", Unit("Lib", "")},
      {"app.pas", Unit("App", "Lib")},
      {"gui.pas", Unit("Gui", "", "App")},
      {"main.pas", "program Main;\nuses Gui;\nbegin end.\n"},
  };
  Outcome run = RunOn(files, {"--impact=lib"});
  // The number in front is the count of uses from Lib: App 1, Gui 2, Main 3. "interface" marks a
  // use that passes the change on, and "recompiled" marks a unit the change reaches.
  EXPECT_EQ(run.out,
            "Lib is used by 3 units:\n"
            "  1  App   interface, recompiled\n"
            "  2  Gui   recompiled\n"
            "  3  Main\n");
  EXPECT_EQ(run.status, 0);
  // A unit without users is still a good question and gets a sentence. A name that no unit has, as
  // on the next line, gives status 1.
  EXPECT_EQ(RunOn(files, {"--impact=Main"}).out, "Main is used by no unit\n");
  EXPECT_EQ(RunOn(files, {"--impact=X"}).status, 1);
}

TEST(DrawingRun, OnlyTheCyclesOrTheUnitsNearOne) {
  // Main uses units on cycles but is on none itself, so it must not be drawn. The units left are
  // numbered from u0 in the order A, B, C, D, so u3 -> u2 is D's use of C, dashed because it is in
  // an implementation.
  Outcome cycles = RunOn(kTwoCycles, {"--format=dot", "--only-cycles"});
  EXPECT_EQ(cycles.out.find("Main"), std::string::npos) << cycles.out;
  EXPECT_NE(cycles.out.find("u3 -> u2 [style=dashed];"), std::string::npos);
  // The focus takes in uses in both directions: B is used by A, and Main uses A. C is two uses
  // away, through Main, and so falls outside a depth of 1.
  Outcome near = RunOn(kTwoCycles, {"--format=dot", "--focus=a", "--depth=1"});
  EXPECT_NE(near.out.find("label=\"Main\""), std::string::npos);
  EXPECT_NE(near.out.find("label=\"B\""), std::string::npos);
  EXPECT_EQ(near.out.find("label=\"C\""), std::string::npos) << near.out;
  // The whole Mermaid text for the same selection: "-->" for a use in an interface, and "-.->" for
  // D's use of C in its implementation.
  EXPECT_EQ(RunOn(kTwoCycles, {"--format=mermaid", "--only-cycles"}).out,
            "flowchart LR\n"
            "  u0[\"A\"]\n  u1[\"B\"]\n  u2[\"C\"]\n  u3[\"D\"]\n"
            "  u0 --> u1\n  u1 --> u0\n  u2 --> u3\n  u3 -.-> u2\n");
  // An unknown focus gives status 1 as --why does, but its message goes to standard error, so
  // nothing that is not a drawing reaches standard output.
  Outcome none = RunOn(kTwoCycles, {"--format=dot", "--focus=Q"});
  EXPECT_EQ(none.status, 1);
  EXPECT_EQ(none.out, "");
  EXPECT_EQ(none.err, "unitxref: no unit Q among the units of the graph\n");
}

TEST(MetricsRun, FansBySectionAndDepthInTheUnitsReport) {
  // App uses Lib in both of its sections, so a unit can count once in each section and still be
  // one unit in the total. The longest way down gives the depth: Lib 0, Util 1, App 2, Main 3.
  const Files files = {
      {"lib.pas", Unit("Lib", "")},
      {"app.pas", Unit("App", "Lib", "Lib, Util")},
      {"util.pas", Unit("Util", "Lib")},
      {"main.pas", "program Main;\nuses App;\nbegin end.\n"},
  };
  std::string out = RunOn(files, {"--units"}).out;
  // Each text starts and ends with a line break, so it matches only a whole line of the report.
  // App's fan-out is 2, not 3, because Lib and Util are two units although the sections count 1
  // and 2 uses. Lib's fan-in is 2 in the same way.
  for (const char* line :
       {"\n  App fan-in 1 (uses 1), fan-out 2 (interface 1, implementation 2), "
        "depth 2\n",
        "\n  Lib fan-in 2 (interface 2, implementation 1), fan-out 0, depth 0\n",
        "\n  Main fan-in 0, fan-out 1 (uses 1), depth 3\n"}) {
    EXPECT_NE(out.find(line), std::string::npos) << line << out;
  }
}

TEST(MetricsRun, FansBySectionAndDepthInTheJson) {
  // C's use of D adds no depth, as the two share a cycle, so C stays at 0. Main stands one step
  // above both cycles and has depth 1, with a fan-out of 2 for A and C.
  Outcome run = RunOn(kTwoCycles, {"--modern", "--format=json"});
  // C: used by D (implementation) and Main; uses D; D is of its cycle.
  EXPECT_NE(run.out.find(
                "\"metrics\": {\"fan_in\": {\"interface\": 0, "
                "\"implementation\": 1, \"uses\": 1, \"contains\": 0, "
                "\"requires\": 0, \"implicit\": 0, \"units\": 2}, "
                "\"fan_out\": {\"interface\": 1, \"implementation\": 0, "
                "\"uses\": 0, \"contains\": 0, \"requires\": 0, "
                "\"implicit\": 0, \"units\": 1}, \"depth\": 0}}"),
            std::string::npos)
      << run.out;
  // Main: above both cycles, each taken as one unit.
  EXPECT_NE(run.out.find("\"uses\": 2, \"contains\": 0, \"requires\": 0, "
                         "\"implicit\": 0, \"units\": 2}, \"depth\": 1}}"),
            std::string::npos);
}

TEST(AnalysisRun, OptionsThatDoNotGoTogetherScanNothing) {
  // Each row breaks one rule: two reports at once, an option without the one it depends on, a
  // value outside its list, or a value left out. "--why" and "--impact=" show that a missing "="
  // and an empty value get the same kind of message.
  struct Case {
    std::vector<std::string> options;
    std::string error;
  } cases[] = {
      {{"--cycles", "--units"},
       "options '--cycles' and '--units' do not go together"},
      {{"--why=A", "--format=json"},
       "options '--why=A' and '--format=json' do not go together"},
      {{"--from=A"}, "option '--from' needs --why=UNIT"},
      {{"--fail-on=any"}, "option '--fail-on' needs --cycles"},
      {{"--cycles", "--fail-on=some"},
       "unknown level 'some' for '--fail-on' (interface, any or none)"},
      {{"--only-cycles"}, "option '--only-cycles' needs --format=dot or mermaid"},
      {{"--format=dot", "--depth=2"}, "option '--depth' needs --focus=UNIT"},
      {{"--format=dot", "--focus=A", "--depth=x"},
       "'--depth' wants a number of uses, not 'x'"},
      {{"--why"}, "option '--why' needs a value: --why=..."},
      {{"--impact="}, "option '--impact' needs a value: --impact=..."},
      {{"--format=cycles"},
       "unknown format 'cycles' (text, json, dot, tsv, units or mermaid)"},
  };
  for (const Case& c : cases) {
    Outcome run = RunOn(kTwoCycles, c.options);
    // Status 2 is kept for a run that could not be carried out, apart from the 1 that a finding
    // gives. The empty output shows that no report was begun, and the error is compared whole,
    // with its closing hint.
    EXPECT_EQ(run.status, 2) << c.options[0];
    EXPECT_EQ(run.out, "") << c.options[0];
    EXPECT_EQ(run.err, "unitxref: " + c.error +
                           "\nTry 'unitxref --help' for more information.\n")
        << c.options[0];
  }
}

}  // namespace
