// The Mermaid drawing: nodes by kind, dotted implementation-only pairs,
// the drawing limited as the analysis says, and labels that stay one
// quoted string of plain characters and entities whatever the name holds.
#include "report/mermaid_report.h"

#include <gtest/gtest.h>

#include <string>

#include "graph/project_graph.h"

namespace {

// The tests compare the whole diagram as one string, so the order of nodes and edges, the
// indentation and the closing style line all count. Each graph is made with the builder and put in
// a project, and this helper collects every part that the writer gives the sink. Without an
// analysis the drawing isn't limited and shows every unit.
std::string Drawn(const ProjectGraph& project,
                  const GraphAnalysis* analysis = nullptr) {
  std::string text;
  ReportSink sink{[&](std::string_view part) { text += part; },
                  [] { return false; }};
  ReportInput input;
  input.reading = Reading::modern;
  input.project = &project;
  input.analysis = analysis;
  WriteMermaidReport(input, sink);
  return text;
}

// Main and App use each other, and App uses Lib, which is not declared and so is drawn as
// external. The files and line numbers given here don't appear in the drawing.
ProjectGraph Small() {
  GraphBuilder builder;
  FileId file = builder.File("main.pas");
  UnitId main = builder.Unit("Main");
  UnitId app = builder.Unit("App");
  UnitId lib = builder.Unit("Lib");
  builder.Declare(main, UnitKind::program, file);
  builder.Declare(app, UnitKind::unit, builder.File("app.pas"));
  builder.Use(main, app, UseSection::program_uses, file, 2);
  builder.Use(app, lib, UseSection::implementation, 1, 5);
  builder.Use(app, main, UseSection::implementation, 1, 6);
  // This second use of Main by App stands in the interface, which makes the pair a solid arrow
  // despite the implementation use before it. App's use of Lib has no such partner and stays
  // dotted.
  builder.Use(app, main, UseSection::interface_, 1, 3);
  ProjectGraph project;
  project.graph = std::move(builder).Build();
  return project;
}

TEST(MermaidReport, NodesByKindAndDottedImplementationUses) {
  // The numbers are those of the built graph, not the order of adding: Main was added first but is
  // u2.
  EXPECT_EQ(Drawn(Small()),
            "flowchart LR\n"
            "  u0[\"App\"]\n"
            "  u1[\"Lib\"]:::external\n"
            "  u2[[\"Main\"]]\n"
            "  u0 -.-> u1\n"
            "  u0 --> u2\n"
            "  u2 --> u0\n"
            "  classDef external fill:#eeeeee,stroke:#999999,color:#555555\n");
  GraphAnalysis analysis;
  // Indexed by the built graph's numbers. Leaving out Lib also drops the edge to it and, as no
  // external node is left, the style line.
  analysis.drawn = {1, 0, 1};  // App and Main
  EXPECT_EQ(Drawn(Small(), &analysis),
            "flowchart LR\n"
            "  u0[\"App\"]\n"
            "  u2[[\"Main\"]]\n"
            "  u0 --> u2\n"
            "  u2 --> u0\n");
  EXPECT_EQ(Drawn(ProjectGraph{}), "flowchart LR\n");
}

// Each name is a unit that is not declared, so every expected text has the external class. In the
// UTF-8 case the bytes C3 9C decode to 3 * 64 + 28 = 220.
TEST(MermaidReport, AnyNameIsOneLabelOfPlainCharactersAndEntities) {
  struct Case {
    const char* name;
    const char* label;
  } cases[] = {
      {"System.Sys_Utils-2", "\"System.Sys_Utils-2\""},
      {"a\"b", "\"a#34;b\""},
      {"x<y>&z", "\"x#60;y#62;#38;z\""},
      {"#;[]()", "\"#35;#59;#91;#93;#40;#41;\""},
      {"\xC3\x9Cnit", "\"#220;nit\""},  // UTF-8
      {"\x82t\xFF", "\"#233;t#160;\""},   // code page 437
      {"a\x01\nb", "\"a#9786;#9689;b\""},  // control characters as glyphs
  };
  for (const Case& c : cases) {
    GraphBuilder builder;
    builder.Unit(c.name);
    ProjectGraph project;
    project.graph = std::move(builder).Build();
    EXPECT_EQ(Drawn(project), "flowchart LR\n  u0[" + std::string(c.label) +
                                  "]:::external\n  classDef external "
                                  "fill:#eeeeee,stroke:#999999,color:#555555\n")
        << c.name;
  }
}

}  // namespace
