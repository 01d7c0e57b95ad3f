// Whole runs under one configuration: the target's symbols and the command
// line's decide the branches, the undecided uses are marked in JSON, and
// options that name no usable configuration end the run before it reads.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/test_pc.h"

namespace {

const char* const kPortable =
    "unit Portable; interface uses\n"
    "  {$IFDEF WINDOWS} Windows {$ELSE} BaseUnix {$ENDIF},\n"
    "  {$IFDEF DEBUG} LineInfo, {$ENDIF}\n"
    "  {$IF declared(TThing)} Things, {$IFEND}\n"
    "  SysUtils;\nimplementation end.\n";

// For runs that must succeed: it expects status 0 and gives back standard output alone. Tests that
// need a failing status or several files set up a TestPc themselves.
std::string Report(std::vector<std::string> arguments) {
  TestPc pc;
  pc.AddFile("p.pas", kPortable);
  arguments.push_back("p.pas");
  pc.machine.arguments = arguments;
  EXPECT_EQ(pc.Run(), 0) << pc.machine.stderr_bytes;
  return pc.machine.stdout_bytes;
}

TEST(ConfiguredRun, TheTargetAndTheDefinesDecide) {
  // Linux leaves WINDOWS undefined, so the {$ELSE} branch gives BaseUnix, and nothing defines
  // DEBUG. Things stays in each of these reports because a branch that cannot be decided is kept.
  EXPECT_EQ(Report({"--target=linux-x86_64"}),
            "BaseUnix used by: p.pas\nSysUtils used by: p.pas\n"
            "Things   used by: p.pas\n");
  // The symbol comes as an argument of its own after "-d". If it were not consumed with the
  // option, "DEBUG" would be left over as a file to read.
  EXPECT_EQ(Report({"--target=win32-i386", "-d", "DEBUG"}),
            "LineInfo used by: p.pas\nSysUtils used by: p.pas\n"
            "Things   used by: p.pas\nWindows  used by: p.pas\n");
  // A predefined symbol undefined: neither of the two.
  EXPECT_EQ(Report({"--target=win64-x86_64", "-uWINDOWS"}),
            "BaseUnix used by: p.pas\nSysUtils used by: p.pas\n"
            "Things   used by: p.pas\n");
  // Delphi defines MSWINDOWS, not Free Pascal's WINDOWS.
  EXPECT_EQ(Report({"--compiler=delphi", "--compiler-version=35",
                    "--define=DEBUG"}),
            "BaseUnix used by: p.pas\nLineInfo used by: p.pas\n"
            "SysUtils used by: p.pas\nThings   used by: p.pas\n");
}

// The project's .unitxref.toml carries a configuration too: its defines
// come before the command line's, whose undefine has the last word, and a
// target on the command line stands over the file's.
TEST(ConfiguredRun, TheProjectFileCarriesAConfiguration) {
  // The first case gives no option on the command line, so the file alone must switch the run to
  // one configuration. The second starts from the same file and turns both of its settings round:
  // LineInfo goes, and BaseUnix takes the place of Windows.
  struct Case {
    std::string toml;
    std::vector<std::string> arguments;
    std::string report;
  } cases[] = {
      {"target = \"win32-i386\"\ndefine = [\"DEBUG\"]\n",
       {},
       "LineInfo used by: p.pas\nSysUtils used by: p.pas\n"
       "Things   used by: p.pas\nWindows  used by: p.pas\n"},
      {"target = \"win32-i386\"\ndefine = [\"DEBUG\"]\n",
       {"-uDEBUG", "--target=linux-x86_64"},
       "BaseUnix used by: p.pas\nSysUtils used by: p.pas\n"
       "Things   used by: p.pas\n"},
  };
  for (const Case& c : cases) {
    TestPc pc;
    pc.AddFile("p.pas", kPortable);
    pc.AddFile(".unitxref.toml", c.toml);
    pc.machine.arguments = c.arguments;
    pc.machine.arguments.push_back("p.pas");
    EXPECT_EQ(pc.Run(), 0) << pc.machine.stderr_bytes;
    EXPECT_EQ(pc.machine.stdout_bytes, c.report) << c.arguments.size();
  }
}

TEST(ConfiguredRun, ImplicitUnitsAreUsesOfTheirOwnSection) {
  // System is added in any mode, and ObjPas because of the objfpc mode. Both appear in the report
  // beside the units that p.pas names itself.
  EXPECT_EQ(Report({"--target=linux-x86_64", "--implicit", "-Mobjfpc"}),
            "BaseUnix used by: p.pas\nObjPas   used by: p.pas\n"
            "System   used by: p.pas\nSysUtils used by: p.pas\n"
            "Things   used by: p.pas\n");
  // X decides no branch here. It is defined because --implicit is refused unless something selects
  // a configuration.
  std::string json = Report({"-dX", "--implicit", "--format=json"});
  EXPECT_NE(json.find("{\"name\": \"System\", \"section\": \"implicit\", "
                      "\"file\": \"p.pas\", \"line\": 1,"),
            std::string::npos)
      << json;
}

TEST(ConfiguredRun, IncludesFollowedOnTheIncludePathAndTheirCycles) {
  TestPc pc;
  // Each include tests one thing: setup has no extension and defines a symbol for the text after
  // it, extra.inc supplies part of the uses clause, and self.inc includes itself.
  pc.AddFile("src/a.pas",
             "unit A; interface {$I setup} uses {$IFDEF HAS_NET} Net, {$ENDIF} "
             "{$I extra.inc} Base; implementation {$I self.inc} end.");
  // Net is in the report only if this file is found through the include path and its define is
  // still in force back in a.pas.
  pc.AddFile("inc/setup.inc", "{$DEFINE HAS_NET}");
  pc.AddFile("inc/extra.inc", "Extra,");
  pc.AddFile("src/self.inc", "{$I self.inc}");
  pc.machine.arguments = {"-q", "-dX", "-Fi", "inc", "src/a.pas"};
  // The cycle of includes makes the status 2, but the run goes on: the uses found are still
  // reported in full.
  EXPECT_EQ(pc.Run(), 2);
  // Each include read in place is no file of its own.
  EXPECT_EQ(pc.machine.stdout_bytes,
            "Base      used by: a.pas\nExtra     used by: a.pas\n"
            "extra.inc used by: a.pas\nNet       used by: a.pas\n"
            "self.inc  used by: a.pas\nsetup     used by: a.pas\n");
  EXPECT_NE(pc.machine.Screen().find(
                "unitxref: a.pas: a cycle of includes: src/a.pas -> "
                "src/self.inc -> src/self.inc"),
            std::string::npos)
      << pc.machine.Screen();
}

TEST(ConfiguredRun, AnIncludeInAnIncludeIsLookedUpFromThatInclude) {
  TestPc pc;
  // Both units reach the same outer.inc from different directories, so a lookup that began at the
  // unit would give each a different result.
  pc.AddFile("src/a.pas", "unit A; interface {$I ../inc/outer.inc} end.");
  pc.AddFile("b/b.pas", "unit B; interface {$I ../inc/outer.inc} end.");
  // inner.inc has a namesake in src, and beside_b.inc exists only in b. Looked up from inc, the
  // first is found there and the second is not found at all.
  pc.AddFile("inc/outer.inc", "{$I inner.inc} {$I beside_b.inc}");
  pc.AddFile("inc/inner.inc", "uses Inner;");
  // The includers' directories hold files of these names too: neither is
  // what the include names.
  pc.AddFile("src/inner.inc", "uses Wrong;");
  pc.AddFile("b/beside_b.inc", "uses WrongToo;");
  pc.machine.arguments = {"-q", "-dX", "--format=json", "src/a.pas",
                          "b/b.pas"};
  // The include that is not found does not fail the run, so the status is 0.
  EXPECT_EQ(pc.Run(), 0) << pc.machine.Screen();
  const std::string& json = pc.machine.stdout_bytes;
  // What the include names is read; neither file beside an includer is.
  EXPECT_NE(json.find("\"Inner\""), std::string::npos) << json;
  // "Wrong" also catches WrongToo, the use in b/beside_b.inc. The two paths catch a file that was
  // opened even if its uses were dropped.
  for (const char* wrong : {"Wrong", "src/inner.inc", "b/beside_b.inc"}) {
    EXPECT_EQ(json.find(wrong), std::string::npos) << wrong << "\n" << json;
  }
}

TEST(ConfiguredRun, ExplainWritesItsAnswerInPlaceOfTheReport) {
  // The unit is matched without regard to case, and the answer gives the line of the use and the
  // condition that was left open. A unit that no file names is answered as well, with status 0,
  // which Report expects.
  EXPECT_EQ(Report({"--explain=things", "--target=win64-x86_64"}),
            "p.pas:4: Things: read, undecided (conditional)\n"
            "  line 4: {$IF declared(TThing)}: unknown: declared(TThing) "
            "cannot be decided from the sources\n");
  EXPECT_EQ(Report({"--explain=Absent"}), "no file names Absent\n");
}

TEST(ConfiguredRun, JsonMarksTheUsesOfUndecidedBranches) {
  // Defining DEBUG settles the branch around LineInfo, so that use carries no "conditional" key.
  // The branch around Things stays open under any define and is marked.
  std::string json = Report({"-dDEBUG", "--format=json"});
  EXPECT_NE(json.find("{\"name\": \"Things\", \"section\": \"interface\", "
                      "\"file\": \"p.pas\", \"line\": 4, \"conditional\": "
                      "true, \"in\": null"),
            std::string::npos)
      << json;
  EXPECT_NE(json.find("{\"name\": \"LineInfo\", \"section\": \"interface\", "
                      "\"file\": \"p.pas\", \"line\": 3, \"in\": null"),
            std::string::npos)
      << json;
  // Without a configuration nothing is conditional.
  EXPECT_EQ(Report({"--format=json"}).find("conditional"), std::string::npos);
}

TEST(ConfiguredRun, AConfigurationThatCannotBeUsedReadsNothing) {
  // Each error is only the beginning of the message. The first row stops after "(known: ", so the
  // test does not depend on which targets are listed.
  struct Case {
    std::vector<std::string> arguments;
    std::string error;
  } cases[] = {
      {{"--target=amiga-m68k"}, "unknown target \"amiga-m68k\" (known: "},
      {{"-d1X"}, "not a symbol name: \"1X\""},
      {{"-u", "A-B"}, "'A-B' is no symbol's name"},
      {{"--mode=turbo"}, "unknown mode 'turbo'"},
      {{"--compiler=gcc"}, "unknown compiler 'gcc' (fpc or delphi)"},
      {{"--compiler=delphi"},
       "option '--compiler=delphi' needs --compiler-version=N"},
      {{"--compiler=delphi", "--compiler-version=99"},
       "unknown Delphi CompilerVersion \"99\""},
      {{"--compiler=delphi", "--compiler-version=35", "--target=linux-x86_64"},
       "option '--target' is Free Pascal's; Delphi takes --platform"},
      {{"--implicit"},
       "option '--implicit' needs a configuration (-d, -u, --target, "
       "--compiler or -M)"},
      {{"--compiler-version=35"},
       "option '--compiler-version' is Delphi's (with --compiler=delphi)"},
  };
  for (const Case& c : cases) {
    TestPc pc;
    pc.AddFile("p.pas", kPortable);
    pc.machine.arguments = c.arguments;
    pc.machine.arguments.push_back("p.pas");
    EXPECT_EQ(pc.Run(), 2) << c.error;
    EXPECT_EQ(pc.machine.stdout_bytes, "");
    // Searching backwards from position 0 can match only at the very start, so this compares the
    // beginning of the message and nothing after it.
    EXPECT_EQ(pc.machine.stderr_bytes.rfind("unitxref: " + c.error, 0), 0u)
        << pc.machine.stderr_bytes;
  }
}

}  // namespace

namespace {

// A Lazarus project, a Delphi project and a broken one, with their sources.
void AddProjects(TestPc& pc) {
  // The custom options give a define, a unit path and an include path, the last two relative to
  // app, where the project lies. The syntax mode comes from an element of its own.
  pc.AddFile("app/p.lpi", R"(<?xml version="1.0"?>
<CONFIG>
  <ProjectOptions><Units><Unit><Filename Value="p.lpr"/></Unit></Units>
  </ProjectOptions>
  <CompilerOptions>
    <Parsing><SyntaxOptions><SyntaxMode Value="Delphi"/></SyntaxOptions></Parsing>
    <Other><CustomOptions Value="-dFEATURE -Fuunits -Fiinc"/></Other>
  </CompilerOptions>
</CONFIG>)");
  // Each conditional use shows whether one setting arrived: Feature the define, DelphiMode the
  // syntax mode, and Win a Windows target.
  pc.AddFile("app/p.lpr",
             "program p; uses {$IFDEF FEATURE} Feature, {$ENDIF} "
             "{$IFDEF FPC_DELPHI} DelphiMode, {$ENDIF} {$IFDEF WINDOWS} Win, "
             "{$ENDIF} Helper; {$I version} begin end.");
  pc.AddFile("app/units/Helper.pas", "unit Helper; interface end.");
  pc.AddFile("app/inc/version.inc", "{ the version }");
  // The define list refers to itself through $(DCC_Define), which has no earlier value here, so
  // SHIP is what it adds.
  pc.AddFile("app/d.dproj", R"(<Project>
  <PropertyGroup><MainSource>d.dpr</MainSource>
    <DCC_Define>SHIP;$(DCC_Define)</DCC_Define></PropertyGroup>
</Project>)");
  // Shipped depends on the project's define and Winapi.Windows on a symbol of the Windows
  // platforms. Fpc would appear only if the source were read as Free Pascal.
  pc.AddFile("app/d.dpr",
             "program d; uses {$IFDEF SHIP} Shipped, {$ENDIF} {$IFDEF "
             "MSWINDOWS} Winapi.Windows, {$ENDIF} {$IFDEF FPC} Fpc, {$ENDIF} "
             "System.SysUtils; begin end.");
  // The text ends after its third line with elements still open, which is where the error is
  // expected.
  pc.AddFile("app/bad.lpi", "<?xml version=\"1.0\"?>\n<CONFIG>\n  <Units>\n");
}

TEST(ProjectRun, ALazarusProjectStandsForItsSourceAndSettings) {
  TestPc pc;
  AddProjects(pc);
  // The project file stands in the place of a source: p.lpr is found from it, and so are the
  // settings. The target is given here and leaves Win out of the report.
  pc.machine.arguments = {"-q", "--target=linux-x86_64", "app/p.lpi"};
  EXPECT_EQ(pc.Run(), 0) << pc.machine.Screen();
  EXPECT_EQ(pc.machine.stdout_bytes,
            "DelphiMode used by: p.lpr\nFeature    used by: p.lpr\n"
            "Helper     used by: p.lpr\nversion    used by: p.lpr\n");
}

TEST(ProjectRun, ADelphiProjectReadsAsDelphi) {
  TestPc pc;
  AddProjects(pc);
  // No --compiler or --compiler-version is given. The kind of project selects Delphi, so
  // --platform is accepted here without them.
  pc.machine.arguments = {"-q", "--platform=Win64", "app/d.dproj"};
  EXPECT_EQ(pc.Run(), 0) << pc.machine.Screen();
  EXPECT_EQ(pc.machine.stdout_bytes,
            "Shipped         used by: d.dpr\n"
            "System.SysUtils used by: d.dpr\n"
            "Winapi.Windows  used by: d.dpr\n");
}

TEST(ProjectRun, AMalformedProjectIsAnErrorWithItsLine) {
  TestPc pc;
  AddProjects(pc);
  pc.machine.arguments = {"app/bad.lpi"};
  EXPECT_EQ(pc.Run(), 2);
  EXPECT_EQ(pc.machine.stdout_bytes, "");
  EXPECT_EQ(pc.machine.stderr_bytes.rfind("unitxref: app/bad.lpi:3: malformed XML", 0), 0u)
      << pc.machine.stderr_bytes;
  // A second machine, so that the first run's error cannot be mistaken for this one's.
  TestPc unknown;
  AddProjects(unknown);
  // The project itself is well formed but has no build mode of this name. The run must stop with
  // status 2 and name the mode, not carry on with other settings.
  unknown.machine.arguments = {"--build-mode=Nope", "app/p.lpi"};
  EXPECT_EQ(unknown.Run(), 2);
  EXPECT_NE(unknown.machine.stderr_bytes.find("Nope"), std::string::npos)
      << unknown.machine.stderr_bytes;
}

}  // namespace
