// Whole runs with the options: the modern reading over a tree, the report
// forms on standard output alone, unreadable files that do not end the
// run, and the command-line errors, help and version that scan nothing.
#include <gtest/gtest.h>

#include <string>

#include "driver/driver.h"
#include "tests/test_pc.h"

namespace {

// Runs the whole program on a simulated PC and compares its exit status, standard output and
// screen for different arguments. The fixture lays out a small source tree before each of its
// tests; a test sets machine.arguments, calls Run and then looks at what the machine collected.
// The report is expected in stdout_bytes and the notices on Screen(), so an exact match of the
// first also shows that no notice slipped into it. Cases that need other files build a TestPc of
// their own.
class ModernRun : public ::testing::Test {
 protected:
  void SetUp() override {
    pc_.AddFile("src/main.pas",
                "program Main;\r\nuses SysUtils, // the basics\r\n"
                "  {$IFDEF UNIX} BaseUnix {$ELSE} Windows {$ENDIF},\r\n"
                "  App.Core in 'core\\App.Core.pas';\r\n{$I version.inc}\r\n");
    // The lower-case "sysutils" has to be counted with main.pas's "SysUtils", so the report shows
    // one entry with both files.
    pc_.AddFile("src/core/App.Core.pas",
                "unit App.Core; interface uses sysutils, Classes; end.");
    // This file and notes.txt must leave no trace in a recursive scan for "*.pas": neither Hidden
    // nor Text is in the expected report.
    pc_.AddFile("src/.git/x.pas", "uses Hidden;");
    pc_.AddFile("src/notes.txt", "uses Text;");
  }
  TestPc pc_;
};

TEST_F(ModernRun, ReadsTheTreeAndWritesTheReportAlone) {
  pc_.machine.arguments = {"--modern", "-r", "src/*.pas"};
  EXPECT_EQ(pc_.Run(), 0);
  // Both branches of the conditional are listed, and the comment is not. Order ignores case, which
  // puts version.inc before Windows; by byte value the capital W would come first.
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
  // Only the first 65 bytes are compared, hence the cut in the middle of a word. File names are
  // given relative to the mask's directory, so "src/" doesn't appear.
  EXPECT_EQ(json.substr(0, 65),
            "{\"version\": 1,\n \"files\": [\"main.pas\", \"core/App.Core.pas\"],"
            "\n \"nam");
  EXPECT_EQ(json.back(), '\n');
  EXPECT_EQ(json.find("\r"), std::string::npos);

  // A second PC starts with its own empty standard output, so the graph can be checked from its
  // first byte.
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
  // The classic reading writes names in capitals, include files among them.
  EXPECT_NE(pc_.machine.stdout_bytes.find(
                "{\"name\": \"VERSION.INC\", \"kind\": \"include\""),
            std::string::npos);
}

TEST_F(ModernRun, AFileThatCannotBeReadIsNamedAndTheRunGoesOn) {
  pc_.machine.files["src/main.pas"].unreadable = true;
  // z.pas comes after main.pas in the scan, so its entry shows that the run went on past the
  // failure.
  pc_.AddFile("src/z.pas", "uses Last;");
  pc_.machine.arguments = {"--modern", "src/*.pas"};
  // The report of the readable files is still written, but the status tells the caller that
  // something was left out.
  EXPECT_EQ(pc_.Run(), 2);
  EXPECT_EQ(pc_.machine.stdout_bytes, "Last used by: z.pas\n");
  std::string screen = pc_.machine.Screen();
  EXPECT_NE(screen.find("Reading main.pas"), std::string::npos);
  // The message starts on a row of its own, after the unfinished "Reading main.pas" row, and the
  // next file's progress follows below it.
  EXPECT_NE(screen.find("\nunitxref: cannot read main.pas: Permission denied\n"
                        "Reading z.pas"),
            std::string::npos)
      << screen;
}

// A key stops the scan once a name is recorded, in both readings. The
// modern reading takes the key, writes the whole report of the files read
// in any form, and says how far the scan got; the classic one leaves the
// key waiting, so that its text report writes its first entry only (its
// JSON is whole all the same).
TEST(StopKey, TheModernReadingReportsTheFilesReadWhole) {
  struct Case {
    std::vector<std::string> options;
    std::string report;  // what standard output ends with
    bool message;
  } cases[] = {
      {{"--modern"}, "Alpha used by: b.pas\nBeta  used by: b.pas\n", true},
      {{"--modern", "--format=json"},
       "{\"name\": \"Beta\", \"used_by\": [{\"file\": \"b.pas\", \"line\": 1}]}\n"
       " ],\n \"duplicates\": [],\n \"orphans\": []}\n",
       true},
      {{}, "\r\n\r\nALPHA        used by: B.PAS \r\n", false},
      {{"--format=json"},
       "{\"name\": \"BETA\", \"kind\": \"unit\", \"used_by\": [\"B.PAS\"]}\n"
       " ]}\n",
       false},
  };
  for (const Case& c : cases) {
    TestPc pc;
    // The reading is told from the first option alone, so a case for the modern reading must list
    // "--modern" first.
    bool modern = !c.options.empty() && c.options[0] == "--modern";
    // System is not recorded as a name, so the waiting key doesn't stop the scan after this file.
    // It does after the next one, which gives the "2 files" in the message.
    pc.AddFile(modern ? "a.pas" : "A.PAS", "uses System;");  // no name
    pc.AddFile(modern ? "b.pas" : "B.PAS", "uses Alpha, Beta;");
    pc.AddFile(modern ? "c.pas" : "C.PAS", "uses Gamma;");
    pc.machine.arguments = c.options;
    pc.machine.arguments.push_back(modern ? "*.pas" : "*.PAS");
    // The key is waiting before the run starts; only the rule that a name must be recorded first
    // delays the stop.
    pc.machine.keys = {'k'};
    EXPECT_EQ(pc.Run(), 0);
    const std::string& out = pc.machine.stdout_bytes;
    // The output must be at least as long as the expected ending, or the subtraction below would
    // wrap.
    ASSERT_GE(out.size(), c.report.size());
    EXPECT_EQ(out.substr(out.size() - c.report.size()), c.report)
        << c.options.size();
    EXPECT_EQ(out.find("amma"), std::string::npos);  // c's, never read
    std::string screen = pc.machine.Screen();
    size_t stop = screen.find("bytes\nStopped by a key after 2 files.\n"
                              "Report Completed.");
    // Compares presence with expectation, so the message is also required to be absent in the
    // classic cases.
    EXPECT_EQ(stop != std::string::npos, c.message) << screen;
  }
  // Here the first file already records a name, so the scan stops after it and the message uses
  // the singular.
  TestPc one;
  one.AddFile("a.pas", "uses Alpha;");
  one.AddFile("b.pas", "uses Beta;");
  one.machine.arguments = {"--modern", "*.pas"};
  one.machine.keys = {'k'};
  EXPECT_EQ(one.Run(), 0);
  EXPECT_NE(one.machine.Screen().find("\nStopped by a key after 1 file.\n"),
            std::string::npos);
}

TEST_F(ModernRun, FilesOfAnySize) {
  // The second clause lies more than 200,000 bytes into the file, so Far is reported only if the
  // file is read to its end.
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
    // The file matches the mask in the first case, so a scan started in spite of the error would
    // show on the screen or in the output.
    pc.AddFile("A.PAS", "uses Lib;");
    pc.machine.arguments = c.arguments;
    EXPECT_EQ(pc.Run(), c.status) << c.arguments[0];
    EXPECT_EQ(pc.machine.stdout_bytes, c.out) << c.arguments[0];
    EXPECT_EQ(pc.machine.stderr_bytes, c.err) << c.arguments[0];
    EXPECT_EQ(pc.machine.Screen(), "") << c.arguments[0];
  }
  TestPc help;
  // The option comes after a mask and still counts, since options may stand anywhere before "--".
  help.machine.arguments = {"*.PAS", "--help"};
  EXPECT_EQ(help.Run(), 0);
  // The first 38 bytes are the usage line with its newline; the last two begin the next line.
  EXPECT_EQ(help.machine.stdout_bytes.substr(0, 40),
            "Usage: unitxref [OPTION]... [MASK]...\nCr");
}

}  // namespace
