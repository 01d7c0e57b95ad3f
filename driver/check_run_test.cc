// Whole runs with the project file and the rule check: the settings it
// gives beside the command line's, --check with and without a baseline,
// --write-baseline, and the faulty files that end a run before its scan.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "driver/driver.h"
#include "driver/project_files.h"
#include "tests/test_pc.h"

namespace {

// One rule of each kind: a use forbidden between two groups of names, and a forbidden kind of
// cycle. The masks let the tests run without naming any source on the command line.
constexpr const char* kRules =
    "masks = [\"src/*.pas\"]\n"
    "\n"
    "[[forbid]]\n"
    "name = \"core-no-ui\"\n"
    "from = [\"Core.*\"]\n"
    "to = [\"Vcl.*\"]\n"
    "[[forbid]]\n"
    "name = \"no-interface-cycles\"\n"
    "cycles = \"interface\"\n";

// A project with exactly two violations, one for each rule of kRules. A test may run the program
// more than once on the same pc_, where the files stay in place, so a baseline written by one run
// can be read by the next.
class CheckRun : public ::testing::Test {
 protected:
  void SetUp() override {
    // No source for Vcl.Forms is added. The rule must still catch the use, so it goes by the name
    // in the uses clause and not by a unit that was read.
    pc_.AddFile("src/core.utils.pas",
                "unit Core.Utils;\ninterface\nuses Vcl.Forms;\n"
                "implementation\nend.\n");
    pc_.AddFile("src/a.pas", "unit A;\ninterface\nuses B;\nimplementation\nend.\n");
    pc_.AddFile("src/b.pas", "unit B;\ninterface\nuses A;\nimplementation\nend.\n");
    pc_.AddFile(".unitxref.toml", kRules);
  }
  // Adds no mask of its own, so the sources come from the project file unless the test passes one.
  // Tests that run again empty stdout_bytes first, so that each comparison covers one report.
  int Run(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), "-q");
    pc_.machine.arguments = arguments;
    return pc_.Run();
  }
  TestPc pc_;
};

TEST_F(CheckRun, EachViolationAtItsUseAndStatusOne) {
  EXPECT_EQ(Run({"--check"}), 1);
  EXPECT_EQ(pc_.machine.stdout_bytes,
            "error core-no-ui: core.utils.pas:3 Core.Utils -> Vcl.Forms\n"
            "error no-interface-cycles: a.pas:3 A -> B -> A\n"
            "2 errors\n");
}

TEST_F(CheckRun, ABaselineIgnoresWhatItHoldsAndNamesWhatIsStale) {
  // Recording the violations counts as success: the same two that make --check give 1 give 0 here.
  EXPECT_EQ(Run({"--write-baseline=base.txt"}), 0);
  EXPECT_EQ(pc_.machine.stdout_bytes, "recorded 2 violations in base.txt\n");
  // An entry is the rule and the subject with a tab between them, and holds no file or line. A use
  // that moves to another line of its unit still matches its entry.
  EXPECT_EQ(pc_.machine.files["base.txt"].content,
            "unitxref baseline 1\n"
            "core-no-ui\tCore.Utils -> Vcl.Forms\n"
            "no-interface-cycles\tA -> B -> A\n");

  pc_.machine.stdout_bytes.clear();
  // Both violations are in the baseline, so nothing is left to fail the check, but the report
  // still says how many were passed over.
  EXPECT_EQ(Run({"--baseline=base.txt", "--check"}), 0);
  EXPECT_EQ(pc_.machine.stdout_bytes,
            "2 violations ignored, as the baseline base.txt holds them\n"
            "no errors\n");

  // An entry gone and a violation new: only the new one fails.
  pc_.AddFile("old.txt",
              "unitxref baseline 1\n"
              "core-no-ui\tcore.utils -> VCL.FORMS\n"
              "core-no-ui\tCore.Old -> Vcl.Forms\n");
  pc_.machine.stdout_bytes.clear();
  // --baseline asks for the check by itself, without --check. The first entry differs from the
  // violation only in case and still covers it. Core.Old matches nothing and is reported as stale
  // with its line, 3, but does not add to the errors: the cycle is the only one.
  EXPECT_EQ(Run({"--baseline=old.txt"}), 1);
  EXPECT_EQ(pc_.machine.stdout_bytes,
            "error no-interface-cycles: a.pas:3 A -> B -> A\n"
            "1 violation ignored, as the baseline old.txt holds them\n"
            "stale core-no-ui: Core.Old -> Vcl.Forms (old.txt:3)\n"
            "1 error\n");
}

TEST_F(CheckRun, TheProjectFileGivesTheMasksAndTheCommandLineComesFirst) {
  // The masks of the file; the command line's own masks in their place.
  EXPECT_EQ(Run({"--cycles"}), 1);
  EXPECT_NE(pc_.machine.stdout_bytes.find("A -> B -> A"), std::string::npos);
  // X uses itself, so the run over "other" also ends with 1. The status alone would not tell the
  // two sets of masks apart; the texts searched for below do.
  pc_.AddFile("other/x.pas", "unit X;\ninterface\nuses X;\nimplementation\nend.\n");
  pc_.machine.stdout_bytes.clear();
  EXPECT_EQ(Run({"--cycles", "other/*.pas"}), 1);
  EXPECT_EQ(pc_.machine.stdout_bytes.find("A -> B"), std::string::npos);
  EXPECT_NE(pc_.machine.stdout_bytes.find("X -> X"), std::string::npos);
  // --config names another file in its place.
  pc_.AddFile("none.toml", "masks = [\"other/*.pas\"]\n");
  pc_.machine.stdout_bytes.clear();
  EXPECT_EQ(Run({"--config=none.toml", "--units"}), 0);
  // Only the masks of none.toml count. Had those of .unitxref.toml been added to them, Core.Utils
  // would appear in the report.
  EXPECT_EQ(pc_.machine.stdout_bytes.find("Core.Utils"), std::string::npos);
  EXPECT_NE(pc_.machine.stdout_bytes.find("X (unit, x.pas)"), std::string::npos);
}

TEST(ProjectConfigApplied, UnderTheCommandLine) {
  ProjectConfig config;
  config.masks = {"src/*.pas"};
  config.recursive = true;
  config.unit_paths = {"lib"};
  config.excludes = {"System.*"};
  config.rules = {ForbidRule{"r", {"A"}, {"B"}, CycleLevel::none, 3}};
  Options given;
  given.masks = {"x/*.pas"};
  given.unit_paths = {"more"};
  // Called directly to show how each setting is merged. Neither side sets modern above, yet it is
  // expected to be on afterwards.
  ApplyProjectConfig(config, given);
  EXPECT_TRUE(given.modern && given.recursive);
  // Masks from the command line replace the file's, as reading both would widen a run the user had
  // narrowed. Unit paths are joined, with the file's first: "lib", then "more".
  EXPECT_EQ(given.masks, std::vector<std::string>{"x/*.pas"});
  EXPECT_EQ(given.unit_paths, (std::vector<std::string>{"lib", "more"}));
  EXPECT_EQ(given.excludes, std::vector<std::string>{"System.*"});
  ASSERT_EQ(given.rules.size(), 1u);
  // With no mask given, the file's are used. The same config is applied a second time, so the
  // first call must have left it unchanged.
  Options bare;
  ApplyProjectConfig(config, bare);
  EXPECT_EQ(bare.masks, std::vector<std::string>{"src/*.pas"});
}

TEST(CheckFaults, ABrokenFileEndsTheRunWithItsFileAndLine) {
  // Each row is a project file, the options and the start of the expected error. The row with
  // "colour" has no options, so a faulty project file ends a run that asks for no check as well.
  struct Case {
    std::string toml;  // "": no project file
    std::vector<std::string> options;
    std::string err;
  } cases[] = {
      {"[[forbid]]\nname = \"half\"\nfrom = [\"A\"]\n", {"--check"},
       "unitxref: .unitxref.toml:1: a [[forbid]] rule needs both from and "
       "to, or cycles\n"},
      {"masks = [\"*.pas\"\n", {"--cycles"}, "unitxref: .unitxref.toml:1: "},
      {"colour = \"red\"\n", {}, "unitxref: .unitxref.toml:1: unknown key"},
      {"", {"--config=gone.toml"},
       "unitxref: gone.toml: cannot read it: No such file or directory\n"},
      {"", {"--baseline=gone.txt"},
       "unitxref: gone.txt: cannot read it: No such file or directory\n"},
      {"", {"--baseline=bad.txt"},
       "unitxref: bad.txt:2: a baseline line is a rule and a subject, "
       "separated by one tab\n"},
      {"", {"--baseline=old.txt"},
       "unitxref: old.txt:1: not a baseline: the first line must be "
       "\"unitxref baseline 1\"\n"},
      {"", {"--check"},
       "unitxref: nothing to check: no [[forbid]] rule in .unitxref.toml\n"},
  };
  for (const Case& c : cases) {
    TestPc pc;
    pc.AddFile("a.pas", "unit A; interface uses B; implementation end.");
    if (!c.toml.empty()) pc.AddFile(".unitxref.toml", c.toml);
    pc.AddFile("bad.txt", "unitxref baseline 1\nno tab here\n");
    pc.AddFile("old.txt", "unitxref baseline 0\n");
    pc.machine.arguments = c.options;
    pc.machine.arguments.push_back("*.pas");
    EXPECT_EQ(pc.Run(), 2) << c.err;
    // Only the beginning is compared, so a row may stop after the file and line, as the one with
    // the unclosed list of masks does.
    EXPECT_EQ(pc.machine.stderr_bytes.substr(0, c.err.size()), c.err);
    EXPECT_EQ(pc.machine.stdout_bytes, "");
    EXPECT_EQ(pc.machine.Screen(), "") << c.err;  // nothing scanned
  }
}

TEST(CheckFaults, ABaselineThatCannotBeWritten) {
  TestPc pc;
  // A uses itself and the rule forbids any cycle, so there is a violation to record and the run
  // gets as far as writing the baseline.
  pc.AddFile("a.pas", "unit A; interface uses A; implementation end.");
  pc.AddFile("rules.toml", "[[forbid]]\nname = \"c\"\ncycles = \"any\"\n");
  pc.machine.unwritable_paths.insert("ro/base.txt");
  pc.machine.arguments = {"-q", "--config=rules.toml",
                          "--write-baseline=ro/base.txt", "*.pas"};
  EXPECT_EQ(pc.Run(), 2);
  EXPECT_EQ(pc.machine.stderr_bytes,
            "unitxref: cannot write ro/base.txt: Permission denied\n");
}

}  // namespace
