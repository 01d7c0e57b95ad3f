// Whole runs with the options: the modern reading over a tree, the report
// forms on standard output alone, unreadable files that do not end the
// run, and the command-line errors, help and version that scan nothing.
#include <gtest/gtest.h>

#include <string>

#include "driver/driver.h"
#include "tests/test_pc.h"

namespace {

class ModernRun : public ::testing::Test {
 protected:
  void SetUp() override {
    pc_.AddFile("src/main.pas",
                "program Main;\r\nuses SysUtils, // the basics\r\n"
                "  {$IFDEF UNIX} BaseUnix {$ELSE} Windows {$ENDIF},\r\n"
                "  App.Core in 'core\\App.Core.pas';\r\n{$I version.inc}\r\n");
    pc_.AddFile("src/core/App.Core.pas",
                "unit App.Core; interface uses sysutils, Classes; end.");
    pc_.AddFile("src/.git/x.pas", "uses Hidden;");
    pc_.AddFile("src/notes.txt", "uses Text;");
  }
  TestPc pc_;
};

TEST_F(ModernRun, ReadsTheTreeAndWritesTheReportAlone) {
  pc_.machine.arguments = {"--modern", "-r", "src/*.pas"};
  EXPECT_EQ(pc_.Run(), 0);
  EXPECT_EQ(pc_.machine.stdout_bytes,
            "App.Core    used by: main.pas\n"
            "BaseUnix    used by: main.pas\n"
            "Classes     used by: core/App.Core.pas\n"
            "SysUtils    used by: main.pas core/App.Core.pas\n"
            "version.inc used by: main.pas\n"
            "Windows     used by: main.pas\n");
  std::string screen = pc_.machine.Screen();
  EXPECT_NE(screen.find("Scanning files \"src/*.pas\""), std::string::npos);
  EXPECT_NE(screen.find("Report Completed."), std::string::npos);
}

TEST_F(ModernRun, JsonAndDotAreTheWholeOutput) {
  pc_.machine.arguments = {"--format=json", "--modern", "-r", "src/*.pas"};
  EXPECT_EQ(pc_.Run(), 0);
  const std::string& json = pc_.machine.stdout_bytes;
  EXPECT_EQ(json.substr(0, 65),
            "{\"version\": 1,\n \"files\": [\"main.pas\", \"core/App.Core.pas\"],"
            "\n \"nam");
  EXPECT_EQ(json.back(), '\n');
  EXPECT_EQ(json.find("\r"), std::string::npos);

  TestPc dot;
  dot.machine.arguments = {"--format=dot", "*.PAS"};
  dot.AddFile("A.PAS", "uses Crt, Lib;");
  EXPECT_EQ(dot.Run(), 0);
  EXPECT_EQ(dot.machine.stdout_bytes.substr(0, 15), "digraph uses {\n");
}

TEST_F(ModernRun, TheClassicReadingWrittenAsJson) {
  pc_.machine.arguments = {"--format=json", "src/*.pas"};
  EXPECT_EQ(pc_.Run(), 0);
  // The "//" is no comment to the classic reading.
  EXPECT_NE(pc_.machine.stdout_bytes.find(
                "{\"name\": \"//THEBASICS{$IFDEFUNIX}BASEUNIX{$ELSE}WINDOWS"
                "{$ENDIF}\", \"kind\": \"unit\""),
            std::string::npos);
  EXPECT_NE(pc_.machine.stdout_bytes.find(
                "{\"name\": \"VERSION.INC\", \"kind\": \"include\""),
            std::string::npos);
}

TEST_F(ModernRun, AFileThatCannotBeReadIsNamedAndTheRunGoesOn) {
  pc_.machine.files["src/main.pas"].unreadable = true;
  pc_.AddFile("src/z.pas", "uses Last;");
  pc_.machine.arguments = {"--modern", "src/*.pas"};
  EXPECT_EQ(pc_.Run(), 2);
  EXPECT_EQ(pc_.machine.stdout_bytes, "Last used by: z.pas\n");
  std::string screen = pc_.machine.Screen();
  EXPECT_NE(screen.find("Reading main.pas"), std::string::npos);
  EXPECT_NE(screen.find("\nunitxref: cannot read main.pas: Permission denied\n"
                        "Reading z.pas"),
            std::string::npos)
      << screen;
}

TEST_F(ModernRun, FilesOfAnySize) {
  std::string big = "uses First;\n" + std::string(200000, ' ') + "uses Far;";
  pc_.AddFile("big/a.pas", big);
  pc_.machine.arguments = {"--modern", "big/*.pas"};
  EXPECT_EQ(pc_.Run(), 0);
  EXPECT_EQ(pc_.machine.stdout_bytes,
            "Far   used by: a.pas\nFirst used by: a.pas\n");
}

TEST(CommandLine, ErrorsHelpAndVersionScanNothing) {
  struct Case {
    std::vector<std::string> arguments;
    int status;
    std::string out, err;
  } cases[] = {
      {{"--nope", "*.PAS"}, 2, "",
       "unitxref: unknown option '--nope'\n"
       "Try 'unitxref --help' for more information.\n"},
      {{"--format=xml"}, 2, "",
       "unitxref: unknown format 'xml' (text, json, dot, tsv, units or mermaid)\n"
       "Try 'unitxref --help' for more information.\n"},
      {{"--version"}, 0, "unitxref 1.0\n", ""},
  };
  for (const Case& c : cases) {
    TestPc pc;
    pc.AddFile("A.PAS", "uses Lib;");
    pc.machine.arguments = c.arguments;
    EXPECT_EQ(pc.Run(), c.status) << c.arguments[0];
    EXPECT_EQ(pc.machine.stdout_bytes, c.out) << c.arguments[0];
    EXPECT_EQ(pc.machine.stderr_bytes, c.err) << c.arguments[0];
    EXPECT_EQ(pc.machine.Screen(), "") << c.arguments[0];
  }
  TestPc help;
  help.machine.arguments = {"*.PAS", "--help"};
  EXPECT_EQ(help.Run(), 0);
  EXPECT_EQ(help.machine.stdout_bytes.substr(0, 40),
            "Usage: unitxref [OPTION]... [MASK]...\nCr");
}

}  // namespace
