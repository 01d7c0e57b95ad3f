// Whole runs of the unit graph: resolution through `in 'path'`, the unit
// path (its files read in turn), unit scopes and the include path, with
// duplicates, orphans and unresolved names, as each form shows them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "driver/driver.h"
#include "tests/test_pc.h"

namespace {

// A small project: a program, units with both sections, an `in 'path'`, a
// unit path, an include in another directory, a duplicate and an orphan.
void AddProject(TestPc& pc) {
  // Each name sits on a line of its own so that the reports can be checked by number: SysUtils on
  // 3, Core.Model on 4, Views on 5, Helpers on 6, the include on 7. The project has no file for
  // SysUtils, so it stays unresolved. The `in` path is written with backslashes and is taken from
  // the program's own directory, which gives app/src/core/Core.Model.pas.
  pc.AddFile("app/app.lpr",
             "program App;\nuses\n  SysUtils,\n"
             "  Core.Model in 'src\\core\\Core.Model.pas',\n  Views,\n"
             "  Helpers;\n{$I inc/version.inc}\nbegin\nend.\n");
  pc.AddFile("app/src/core/Core.Model.pas",
             "unit Core.Model;\ninterface\nuses Classes, Views;\n"
             "implementation\nuses Helpers;\nend.\n");
  pc.AddFile("app/src/views.pas",
             "unit Views;\ninterface\nimplementation\n{$I views_impl.inc}\n"
             "end.\n");
  // These names count as uses of Views, in its implementation, but are located where they are
  // written: app/src/views_impl.inc:2, not a line of views.pas.
  pc.AddFile("app/src/views_impl.inc", "uses\n  Helpers, StrUtils;\n");
  pc.AddFile("app/src/old/views.pas", "unit Views; interface end.\n");
  pc.AddFile("app/src/orphan.pas", "unit Orphan; interface end.\n");
  pc.AddFile("app/lib/helpers.pas", "unit Helpers; interface end.\n");
  // Lies on the unit path, but nothing names it. It must be absent from the expected outputs, even
  // from the orphans: a unit path directory supplies files for names that are looked up and is not
  // read whole.
  pc.AddFile("app/lib/unused.pas", "unit Unused; interface end.\n");
  // Has no uses clause, so it shows up only as an include of App and adds nothing to the fan-out.
  pc.AddFile("app/inc/version.inc", "const Version = '1.0';\n");
}

// Runs the program over the project on a fresh TestPc, so that calls within one test share no
// state, and returns what went to standard output.
std::string RunOn(const std::vector<std::string>& arguments,
                  int expected_status = 0) {
  TestPc pc;
  AddProject(pc);
  pc.machine.arguments = arguments;
  // EXPECT rather than ASSERT: gtest's ASSERT macros return without a value and cannot stand in a
  // function that returns a string. After a wrong status the output is still returned and
  // compared.
  EXPECT_EQ(pc.Run(), expected_status);
  return pc.machine.stdout_bytes;
}

TEST(UnitGraphRun, UnitsText) {
  // The unit path is given in both spellings, as a separate argument and joined to -Fu. Core.Model
  // is left to the `in` path and Helpers to app/lib.
  std::string out =
      RunOn({"-q", "--units", "-Fu", "app/lib", "-Fuapp/src", "app/app.lpr",
             "app/src/*.pas", "app/src/old/*.pas"});
  // Depth is the longest chain of uses below a unit: Helpers 0, Views 1, Core.Model 2, App 3.
  // Fan-out counts unresolved units but not includes, so App has 4 with SysUtils and without
  // version.inc.
  EXPECT_EQ(out,
      "App (program, app/app.lpr)\n"
      "  App fan-in 0, fan-out 4 (uses 4), depth 3\n"
      "  App uses SysUtils                                 app/app.lpr:3  (unresolved)\n"
      "  App uses Core.Model in 'src\\core\\Core.Model.pas'  app/app.lpr:4  app/src/core/Core.Model.pas\n"
      "  App uses Views                                    app/app.lpr:5  app/src/views.pas\n"
      "  App uses Helpers                                  app/app.lpr:6  app/lib/helpers.pas\n"
      "  App includes inc/version.inc                      app/app.lpr:7  app/inc/version.inc\n"
      "\n"
      "Core.Model (unit, app/src/core/Core.Model.pas)\n"
      "  Core.Model fan-in 1 (uses 1), fan-out 3 (interface 2, implementation 1), depth 2\n"
      "  Core.Model interface uses Classes       app/src/core/Core.Model.pas:3  (unresolved)\n"
      "  Core.Model interface uses Views         app/src/core/Core.Model.pas:3  app/src/views.pas\n"
      "  Core.Model implementation uses Helpers  app/src/core/Core.Model.pas:5  app/lib/helpers.pas\n"
      "  Core.Model used by App (uses)           app/app.lpr:4\n"
      "\n"
      "Helpers (unit, app/lib/helpers.pas)\n"
      "  Helpers fan-in 3 (implementation 2, uses 1), fan-out 0, depth 0\n"
      "  Helpers used by App (uses)                   app/app.lpr:6\n"
      "  Helpers used by Core.Model (implementation)  app/src/core/Core.Model.pas:5\n"
      "  Helpers used by Views (implementation)       app/src/views_impl.inc:2\n"
      "\n"
      "Orphan (unit, app/src/orphan.pas)\n"
      "  Orphan fan-in 0, fan-out 0, depth 0\n"
      "\n"
      "Views (unit, app/src/views.pas)\n"
      "  Views fan-in 2 (interface 1, uses 1), fan-out 2 (implementation 2), depth 1\n"
      "  Views implementation uses Helpers     app/src/views_impl.inc:2       app/lib/helpers.pas\n"
      "  Views implementation uses StrUtils    app/src/views_impl.inc:2       (unresolved)\n"
      "  Views includes views_impl.inc         app/src/views.pas:4            app/src/views_impl.inc\n"
      "  Views used by App (uses)              app/app.lpr:5\n"
      "  Views used by Core.Model (interface)  app/src/core/Core.Model.pas:3\n"
      "\n"
      "unresolved Classes   app/src/core/Core.Model.pas:3\n"
      "unresolved StrUtils  app/src/views_impl.inc:2\n"
      "unresolved SysUtils  app/app.lpr:3\n"
      "duplicate Views      app/src/old/views.pas          (first: app/src/views.pas)\n"
      "orphan Orphan        app/src/orphan.pas\n") << out;
}

TEST(UnitGraphRun, ScopesAndTsv) {
  TestPc pc;
  // The three names try three outcomes: System.SysUtils is already qualified and has no file,
  // while Classes and Forms exist only under a scope, the first in System and the second in Vcl.
  pc.AddFile("p/Project1.dpr",
             "program Project1;\nuses\n  System.SysUtils,\n  Classes,\n"
             "  Forms;\nbegin\nend.\n");
  // Names System.Classes in full, which must be found as written even though scopes are set.
  pc.AddFile("p/rtl/Vcl.Forms.pas",
             "unit Vcl.Forms;\ninterface\nuses System.Classes;\nend.\n");
  pc.AddFile("p/rtl/System.Classes.pas", "unit System.Classes; interface end.\n");
  pc.AddFile("p/rtl/Vcl.Unused.pas", "unit Vcl.Unused; interface end.\n");
  pc.machine.arguments = {"-q", "--format=tsv", "--scope=System;Vcl", "-Fu",
                          "p/rtl", "p/Project1.dpr"};
  EXPECT_EQ(pc.Run(), 0);
  // The name column keeps what the source wrote, so Classes stays Classes while the last column
  // shows rtl/System.Classes.pas; that column is empty for an unresolved name. With this single
  // argument the paths are relative to its directory, p/, whereas the runs with several arguments
  // keep app/ in front.
  EXPECT_EQ(pc.machine.stdout_bytes,
      "Project1.dpr\t3\tuses\tunit\tSystem.SysUtils\t\n"
      "Project1.dpr\t4\tuses\tunit\tClasses\trtl/System.Classes.pas\n"
      "Project1.dpr\t5\tuses\tunit\tForms\trtl/Vcl.Forms.pas\n"
      "rtl/Vcl.Forms.pas\t3\tinterface\tunit\tSystem.Classes\trtl/System.Classes.pas\n") << pc.machine.stdout_bytes;
}

TEST(UnitGraphRun, JsonAndExclude) {
  // One pattern has a wildcard and the other is in lower case: `helpers` must also drop Helpers,
  // so the match ignores case.
  std::string out =
      RunOn({"-q", "--format=json", "--exclude=Sys*;helpers", "-Fu", "app/lib",
             "-Fuapp/src", "app/app.lpr", "app/src/*.pas", "app/src/old/*.pas"});
  // Excluded names vanish from the edges and the metrics alike: App's fan-out falls from 4 to 2
  // and helpers.pas is not among the files. Views keeps depth 1 because the unresolved StrUtils
  // still counts as a level below it, so App stays at 3. The files matched by the arguments come
  // first, then those reached from them.
  EXPECT_EQ(out,
      "{\"version\": 1,\n"
      " \"files\": [\"app/app.lpr\", \"app/src/orphan.pas\", \"app/src/views.pas\", \"app/src/old/views.pas\", \"app/src/core/Core.Model.pas\", \"app/inc/version.inc\", \"app/src/views_impl.inc\"],\n"
      " \"names\": [\n"
      "  {\"name\": \"Classes\", \"kind\": \"unit\", \"used_by\": [\"app/src/core/Core.Model.pas\"]},\n"
      "  {\"name\": \"Core.Model\", \"kind\": \"unit\", \"used_by\": [\"app/app.lpr\"]},\n"
      "  {\"name\": \"inc/version.inc\", \"kind\": \"include\", \"used_by\": [\"app/app.lpr\"]},\n"
      "  {\"name\": \"StrUtils\", \"kind\": \"unit\", \"used_by\": [\"app/src/views_impl.inc\"]},\n"
      "  {\"name\": \"Views\", \"kind\": \"unit\", \"used_by\": [\"app/app.lpr\", \"app/src/core/Core.Model.pas\"]},\n"
      "  {\"name\": \"views_impl.inc\", \"kind\": \"include\", \"used_by\": [\"app/src/views.pas\"]}\n"
      " ],\n"
      " \"units\": [\n"
      "  {\"name\": \"App\", \"kind\": \"program\", \"file\": \"app/app.lpr\",\n"
      "   \"uses\": [\n"
      "     {\"name\": \"Core.Model\", \"section\": \"uses\", \"file\": \"app/app.lpr\", \"line\": 4, \"in\": \"src\\\\core\\\\Core.Model.pas\", \"resolved\": \"app/src/core/Core.Model.pas\"},\n"
      "     {\"name\": \"Views\", \"section\": \"uses\", \"file\": \"app/app.lpr\", \"line\": 5, \"in\": null, \"resolved\": \"app/src/views.pas\"}\n"
      "    ],\n"
      "   \"includes\": [\n"
      "     {\"name\": \"inc/version.inc\", \"section\": \"uses\", \"file\": \"app/app.lpr\", \"line\": 7, \"resolved\": \"app/inc/version.inc\"}\n"
      "    ],\n"
      "   \"metrics\": {\"fan_in\": {\"interface\": 0, \"implementation\": 0, \"uses\": 0, \"contains\": 0, \"requires\": 0, \"implicit\": 0, \"units\": 0}, \"fan_out\": {\"interface\": 0, \"implementation\": 0, \"uses\": 2, \"contains\": 0, \"requires\": 0, \"implicit\": 0, \"units\": 2}, \"depth\": 3}},\n"
      "  {\"name\": \"Core.Model\", \"kind\": \"unit\", \"file\": \"app/src/core/Core.Model.pas\",\n"
      "   \"uses\": [\n"
      "     {\"name\": \"Classes\", \"section\": \"interface\", \"file\": \"app/src/core/Core.Model.pas\", \"line\": 3, \"in\": null, \"resolved\": null},\n"
      "     {\"name\": \"Views\", \"section\": \"interface\", \"file\": \"app/src/core/Core.Model.pas\", \"line\": 3, \"in\": null, \"resolved\": \"app/src/views.pas\"}\n"
      "    ],\n"
      "   \"includes\": [],\n"
      "   \"metrics\": {\"fan_in\": {\"interface\": 0, \"implementation\": 0, \"uses\": 1, \"contains\": 0, \"requires\": 0, \"implicit\": 0, \"units\": 1}, \"fan_out\": {\"interface\": 2, \"implementation\": 0, \"uses\": 0, \"contains\": 0, \"requires\": 0, \"implicit\": 0, \"units\": 2}, \"depth\": 2}},\n"
      "  {\"name\": \"Orphan\", \"kind\": \"unit\", \"file\": \"app/src/orphan.pas\",\n"
      "   \"uses\": [],\n"
      "   \"includes\": [],\n"
      "   \"metrics\": {\"fan_in\": {\"interface\": 0, \"implementation\": 0, \"uses\": 0, \"contains\": 0, \"requires\": 0, \"implicit\": 0, \"units\": 0}, \"fan_out\": {\"interface\": 0, \"implementation\": 0, \"uses\": 0, \"contains\": 0, \"requires\": 0, \"implicit\": 0, \"units\": 0}, \"depth\": 0}},\n"
      "  {\"name\": \"Views\", \"kind\": \"unit\", \"file\": \"app/src/views.pas\",\n"
      "   \"uses\": [\n"
      "     {\"name\": \"StrUtils\", \"section\": \"implementation\", \"file\": \"app/src/views_impl.inc\", \"line\": 2, \"in\": null, \"resolved\": null}\n"
      "    ],\n"
      "   \"includes\": [\n"
      "     {\"name\": \"views_impl.inc\", \"section\": \"implementation\", \"file\": \"app/src/views.pas\", \"line\": 4, \"resolved\": \"app/src/views_impl.inc\"}\n"
      "    ],\n"
      "   \"metrics\": {\"fan_in\": {\"interface\": 1, \"implementation\": 0, \"uses\": 1, \"contains\": 0, \"requires\": 0, \"implicit\": 0, \"units\": 2}, \"fan_out\": {\"interface\": 0, \"implementation\": 1, \"uses\": 0, \"contains\": 0, \"requires\": 0, \"implicit\": 0, \"units\": 1}, \"depth\": 1}}\n"
      " ],\n"
      " \"unresolved\": [\n"
      "  {\"name\": \"Classes\", \"used_by\": [{\"file\": \"app/src/core/Core.Model.pas\", \"line\": 3}]},\n"
      "  {\"name\": \"StrUtils\", \"used_by\": [{\"file\": \"app/src/views_impl.inc\", \"line\": 2}]}\n"
      " ],\n"
      " \"duplicates\": [\n"
      "  {\"name\": \"Views\", \"file\": \"app/src/views.pas\", \"also\": [\"app/src/old/views.pas\"]}\n"
      " ],\n"
      " \"orphans\": [\n"
      "  {\"name\": \"Orphan\", \"file\": \"app/src/orphan.pas\"}\n"
      " ]}\n") << out;
}

TEST(UnitGraphRun, DotDrawsUnits) {
  std::string out = RunOn({"-q", "--format=dot", "-Fu", "app/lib",
                           "-Fuapp/src", "app/app.lpr", "app/src/*.pas"});
  // Nodes are numbered in name order, ignoring case, with unresolved units included: App is u0,
  // Classes u1, Core.Model u2, up to Views at u7. Clusters follow the directories of the units
  // that have files. Edges from an implementation section are dashed, the others solid.
  EXPECT_EQ(out,
      "digraph units {\n"
      "  node [shape=ellipse];\n"
      "  subgraph cluster_0 {\n"
      "    style=rounded; color=gray60; fontcolor=gray30; label=\"app\";\n"
      "    u0 [label=\"App\", shape=box, tooltip=\"app/app.lpr\"];\n"
      "  }\n"
      "  subgraph cluster_1 {\n"
      "    style=rounded; color=gray60; fontcolor=gray30; label=\"app/src/core\";\n"
      "    u2 [label=\"Core.Model\", tooltip=\"app/src/core/Core.Model.pas\"];\n"
      "  }\n"
      "  subgraph cluster_2 {\n"
      "    style=rounded; color=gray60; fontcolor=gray30; label=\"app/lib\";\n"
      "    u3 [label=\"Helpers\", tooltip=\"app/lib/helpers.pas\"];\n"
      "  }\n"
      "  subgraph cluster_3 {\n"
      "    style=rounded; color=gray60; fontcolor=gray30; label=\"app/src\";\n"
      "    u4 [label=\"Orphan\", tooltip=\"app/src/orphan.pas\"];\n"
      "    u7 [label=\"Views\", tooltip=\"app/src/views.pas\"];\n"
      "  }\n"
      "  u1 [label=\"Classes\", style=filled, fillcolor=gray92, color=gray60, fontcolor=gray35];\n"
      "  u5 [label=\"StrUtils\", style=filled, fillcolor=gray92, color=gray60, fontcolor=gray35];\n"
      "  u6 [label=\"SysUtils\", style=filled, fillcolor=gray92, color=gray60, fontcolor=gray35];\n"
      "  u0 -> u2;\n"
      "  u0 -> u3;\n"
      "  u0 -> u6;\n"
      "  u0 -> u7;\n"
      "  u2 -> u1;\n"
      "  u2 -> u3 [style=dashed];\n"
      "  u2 -> u7;\n"
      "  u7 -> u3 [style=dashed];\n"
      "  u7 -> u5 [style=dashed];\n"
      "}\n") << out;
  // --internal draws the same but for the units outside and the edges to
  // them.
  std::string internal =
      RunOn({"-q", "--format=dot", "--internal", "-Fu", "app/lib",
             "-Fuapp/src", "app/app.lpr", "app/src/*.pas"});
  // The expected --internal graph is derived from the full one by dropping lines, so it also
  // requires that the remaining nodes keep their numbers: Core.Model stays u2 although u1 is gone.
  std::string inside;
  // Relies on the output ending in a newline, as the text above does; `end` is then a real
  // position for each line and the step to `end + 1` moves forward.
  for (size_t at = 0, end; at < out.size(); at = end + 1) {
    end = out.find('\n', at);
    std::string line = out.substr(at, end - at);
    // gray92 appears only in the fill of unresolved nodes; gray60 would not do, as the clusters
    // use it too.
    bool outside = line.find("gray92") != std::string::npos;
    // Classes, StrUtils and SysUtils in their edge forms. The character after the number is part
    // of the match: u5 is reached only by a dashed edge, so a bracket follows it, while the other
    // two end in a semicolon.
    for (const char* edge : {"-> u1;", "-> u5 [", "-> u6;"}) {
      outside = outside || line.find(edge) != std::string::npos;
    }
    if (!outside) inside += line + '\n';
  }
  EXPECT_EQ(internal, inside);
}

// Names that each form must escape: quotes, backslashes, a tab, a control
// character and a byte that is no UTF-8, in an include's name and an in
// path.
TEST(UnitGraphRun, HostileNamesAreEscapedInEveryForm) {
  struct Case {
    const char* format;
    std::string out;
  } cases[] = {
      {"--format=tsv",
       "q.pas\t3\tinterface\tunit\tX\t\n"
       "q.pas\t4\tinterface\tinclude\tx\"y\xFF\\\\z\\t.inc\t\n"},
      {"--format=json",
       "{\"version\": 1,\n"
       " \"files\": [\"q.pas\"],\n"
       " \"names\": [\n"
       "  {\"name\": \"X\", \"kind\": \"unit\", \"used_by\": [\"q.pas\"]},\n"
       "  {\"name\": \"x\\\"y\\u00a0\\\\z\\u0009.inc\", \"kind\": \"include\", \"used_by\": [\"q.pas\"]}\n"
       " ],\n"
       " \"units\": [\n"
       "  {\"name\": \"Q\", \"kind\": \"unit\", \"file\": \"q.pas\",\n"
       "   \"uses\": [\n"
       "     {\"name\": \"X\", \"section\": \"interface\", \"file\": \"q.pas\", \"line\": 3, \"in\": \"a\\\"b\\\\\\u0009c\\u0001.pas\", \"resolved\": null}\n"
       "    ],\n"
       "   \"includes\": [\n"
       "     {\"name\": \"x\\\"y\\u00a0\\\\z\\u0009.inc\", \"section\": \"interface\", \"file\": \"q.pas\", \"line\": 4, \"resolved\": null}\n"
       "    ],\n"
       "   \"metrics\": {\"fan_in\": {\"interface\": 0, \"implementation\": 0, \"uses\": 0, \"contains\": 0, \"requires\": 0, \"implicit\": 0, \"units\": 0}, \"fan_out\": {\"interface\": 1, \"implementation\": 0, \"uses\": 0, \"contains\": 0, \"requires\": 0, \"implicit\": 0, \"units\": 1}, \"depth\": 1}}\n"
       " ],\n"
       " \"unresolved\": [\n"
       "  {\"name\": \"X\", \"used_by\": [{\"file\": \"q.pas\", \"line\": 3}]}\n"
       " ],\n"
       " \"duplicates\": [],\n"
       " \"orphans\": [\n"
       "  {\"name\": \"Q\", \"file\": \"q.pas\"}\n"
       " ]}\n"},
      {"--format=dot",
       "digraph units {\n"
       "  node [shape=ellipse];\n"
       "  u0 [label=\"Q\", tooltip=\"q.pas\"];\n"
       "  u1 [label=\"X\", style=filled, fillcolor=gray92, color=gray60, fontcolor=gray35];\n"
       "  u0 -> u1;\n"
       "}\n"},
      {"--units",
       "Q (unit, q.pas)\n"
       "  Q fan-in 0, fan-out 1 (interface 1), depth 1\n"
       "  Q interface uses X in 'a\"b\\\xE2\x97\x8B" "c\xE2\x98\xBA.pas'  q.pas:3  (unresolved)\n"
       "  Q includes x\"y\xFF\\z\xE2\x97\x8B.inc                 q.pas:4  (not found)\n"
       "\n"
       "unresolved X  q.pas:3\n"
       "orphan Q      q.pas\n"},
  };
  for (const Case& c : cases) {
    TestPc pc;
    pc.AddFile("h/q.pas",
               "unit Q;\ninterface\nuses X in 'a\"b\\\tc\x01.pas';\n"
               "{$I 'x\"y\xff\\z\t.inc'}\nend.\n");
    pc.machine.arguments = {"-q", c.format, "-Fu", "h", "h/*.pas"};
    // Unresolved units and includes that are not found are part of the report, not a failure, so
    // the status stays 0.
    EXPECT_EQ(pc.Run(), 0) << pc.machine.stderr_bytes;
    EXPECT_EQ(pc.machine.stdout_bytes, c.out) << c.format;
  }
}

}  // namespace
