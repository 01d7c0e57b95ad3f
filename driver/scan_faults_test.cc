// Whole runs over trees with faults outside the files themselves:
// directories that cannot be listed are named with the reason, and the run
// ends with status 2 after the report of the rest; a mask's own directory
// that does not exist is passed over by the classic reading as before. And
// memory that runs short for a file's bytes.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "platform/machine.h"
#include "tests/test_pc.h"

namespace {

struct UnlistedCase {
  std::vector<std::string> arguments;
  std::map<std::string, int> directory_errors;
  int status;
  std::string named;  // the line that names the directory; "" for none
  std::vector<std::string> reported, left_out;  // in standard output
};

class UnlistedDirectories : public ::testing::TestWithParam<UnlistedCase> {};

TEST_P(UnlistedDirectories, AreNamedAndTheRestIsReported) {
  const UnlistedCase& c = GetParam();
  TestPc pc;
  pc.AddFile("src/a.pas", "uses Alpha;");
  pc.AddFile("src/nr/b.pas", "uses Beta;");
  pc.AddFile("src/z/c.pas", "uses Gamma;");
  pc.AddFile("d.pp", "uses Delta;");
  pc.machine.arguments = c.arguments;
  pc.machine.directory_errors = c.directory_errors;
  EXPECT_EQ(pc.Run(), c.status);
  // Named on the screen, or on standard error where an argument ends the
  // run before the scan.
  std::string screen = pc.machine.Screen() + pc.machine.stderr_bytes;
  if (c.named.empty()) {
    EXPECT_EQ(screen.find("cannot read"), std::string::npos) << screen;
  } else {
    // Named on a line of its own: the progress row starts again below it,
    // or the run ends there.
    size_t at = screen.find(c.named + "\n");
    EXPECT_NE(at, std::string::npos) << screen;
    if (at != std::string::npos) {
      std::string after = screen.substr(at + c.named.size() + 1);
      EXPECT_TRUE(after.empty() || after.starts_with("Reading")) << screen;
    }
  }
  const std::string& out = pc.machine.stdout_bytes;
  for (const std::string& name : c.reported) {
    EXPECT_NE(out.find(name), std::string::npos) << name << " in\n" << out;
  }
  for (const std::string& name : c.left_out) {
    EXPECT_EQ(out.find(name), std::string::npos) << name << " in\n" << out;
  }
}

const int kDenied = pc::kDosAccessDenied;

INSTANTIATE_TEST_SUITE_P(
    Runs, UnlistedDirectories,
    ::testing::Values(
        // A subdirectory that cannot be read, in both readings.
        UnlistedCase{{"-r", "src/*.pas"},
                     {{"src/nr/", kDenied}},
                     2,
                     "unitxref: cannot read nr/: Permission denied",
                     {"ALPHA", "GAMMA"},
                     {"BETA"}},
        UnlistedCase{{"--modern", "-r", "src/*.pas"},
                     {{"src/nr/", kDenied}},
                     2,
                     "unitxref: cannot read nr/: Permission denied",
                     {"Alpha", "Gamma"},
                     {"Beta"}},
        // The mask's own directory: the report, empty, for other programs.
        UnlistedCase{{"--format=json", "src/nr/*.pas"},
                     {{"src/nr/", kDenied}},
                     2,
                     "unitxref: cannot read src/nr/: Permission denied",
                     {"{\"files\": []"},
                     {}},
        UnlistedCase{{"--modern", "-r", "src/*.pas"},
                     {{"src/z/", pc::kDosNameTooLong}},
                     2,
                     "unitxref: cannot read z/: File name too long",
                     {"Alpha", "Beta"},
                     {"Gamma"}},
        UnlistedCase{{"--modern", "src/*.pas", "*.pp"},
                     {{"", pc::kDosTooManyOpenFiles}},
                     2,
                     "unitxref: cannot read ./: Too many open files",
                     {"Alpha"},
                     {"Delta"}},
        // A mask's directory that does not exist: nothing matches there in
        // the classic reading, as it always was; the modern one names it
        // before it reads anything, as a mistyped argument.
        UnlistedCase{{"missing/*.pas"}, {}, 1, "", {}, {}},
        UnlistedCase{{"--format=json", "missing/*.pas"},
                     {},
                     0,
                     "",
                     {"{\"files\": []"},
                     {}},
        UnlistedCase{{"--modern", "missing/*.pas", "src/*.pas"},
                     {},
                     2,
                     "unitxref: no such directory: missing",
                     {},
                     {"Alpha"}},
        // A mask whose parent cannot be listed is not taken for missing:
        // the scan names the directory with its reason.
        UnlistedCase{{"--modern", "src/nr/*.pas", "src/*.pas"},
                     {{"src/", kDenied}},
                     2,
                     "unitxref: cannot read src/: Permission denied",
                     {},
                     {"Alpha"}}),
    [](const ::testing::TestParamInfo<UnlistedCase>& case_info) {
      std::string text;
      for (const std::string& argument : case_info.param.arguments) {
        text += argument + " ";
      }
      return CaseName(case_info.index, text);
    });

// Memory short for a file's bytes on the program's own thread: with
// workers, the read-ahead gives way and the file is read again as on one
// core, the report the same; short even so, or on one core, the working
// memory has run out.
TEST(OutOfMemory, ForAFilesBytesTheReadAheadGivesWayElseTheRunEnds) {
  struct Case {
    size_t workers;
    bool threads;
    int reads_short;  // the program's own reads of the file that fail so
    bool reported;
  } cases[] = {{0, false, 1, false},
               {3, false, 1, true},
               {3, true, 1, true},
               {3, false, 2, false}};
  for (std::vector<std::string> arguments :
       {std::vector<std::string>{"--modern", "src/*.pas"}, {"src/*.pas"}}) {
    auto run = [&](size_t workers, bool threads, int reads_short,
                   std::string& out) {
      TestPc pc;
      for (int i = 0; i < 20; ++i) {
        pc.AddFile("src/f" + std::to_string(100 + i) + ".pas",
                   "uses U" + std::to_string(i) + ";");
      }
      // Short on the worker too, so that the program reads it in its turn.
      pc::ScriptedFile& file = pc.machine.files["src/f105.pas"];
      file.read_ahead_out_of_memory = true;
      file.out_of_memory_reads = reads_short;
      pc.machine.arguments = arguments;
      pc.machine.read_ahead_workers = workers;
      pc.machine.read_ahead_threads = threads;
      int status = pc.Run();
      out = pc.machine.stdout_bytes;
      if (status != 0) {
        EXPECT_NE(pc.machine.Screen().find("\nERROR: Out of Memory.\n"),
                  std::string::npos);
      }
      return status;
    };
    std::string whole;
    ASSERT_EQ(run(0, false, 0, whole), 0);
    for (const Case& c : cases) {
      SCOPED_TRACE(arguments[0] + ", " + std::to_string(c.workers) +
                   (c.threads ? " threads, " : " workers, ") +
                   std::to_string(c.reads_short) + " short");
      std::string out;
      EXPECT_EQ(run(c.workers, c.threads, c.reads_short, out),
                c.reported ? 0 : 1);
      EXPECT_EQ(out, c.reported ? whole : "");
    }
  }
}

}  // namespace
