// Whole runs over trees with faults outside the files themselves:
// directories that cannot be listed are named with the reason, and the run
// ends with status 2 after the report of the rest; a mask's own directory
// that does not exist is passed over by the classic reading as before. And
// memory that runs short for a file's bytes, for handing a file to a
// worker and in a directory search.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "platform/machine.h"
#include "runtime/errors.h"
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

// Memory short on the program's thread while it hands a file to a worker:
// the read-ahead gives way and the file is read in its turn, the report
// the same as on one core.
TEST(OutOfMemory, HandingAFileOverTheReadAheadGivesWay) {
  for (std::vector<std::string> arguments :
       {std::vector<std::string>{"--modern", "src/*.pas"}, {"src/*.pas"}}) {
    auto run = [&](size_t workers, bool threads, const std::string& short_at,
                   std::string& out) {
      TestPc pc;
      for (int i = 0; i < 20; ++i) {
        pc.AddFile("src/f" + std::to_string(100 + i) + ".pas",
                   "uses U" + std::to_string(i) + ";");
      }
      if (!short_at.empty()) {
        pc.machine.files[short_at].hand_over_out_of_memory = true;
      }
      pc.machine.arguments = arguments;
      pc.machine.read_ahead_workers = workers;
      pc.machine.read_ahead_threads = threads;
      int status = pc.Run();
      out = pc.machine.stdout_bytes;
      return status;
    };
    std::string whole;
    ASSERT_EQ(run(0, false, "", whole), 0);
    for (bool threads : {false, true}) {
      for (std::string short_at : {"src/f100.pas", "src/f105.pas",
                                   "src/f119.pas"}) {
        SCOPED_TRACE(arguments[0] + (threads ? ", threads, " : ", ") +
                     short_at);
        std::string out;
        EXPECT_EQ(run(3, threads, short_at, out), 0);
        EXPECT_EQ(out, whole);
      }
    }
  }
}

// Memory short in any directory search or listing of the run: the run
// ends on the out-of-memory error, with no report that would lack the
// files it could not list; on one core and with workers alike.
TEST(OutOfMemory, InASearchTheRunEnds) {
  for (std::vector<std::string> arguments :
       {std::vector<std::string>{"src/*.pas"},
        {"-r", "src/*.pas"},
        {"--modern", "-r", "src/*.pas", "src/*.inc"}}) {
    for (size_t workers : {size_t{0}, size_t{3}}) {
      auto run = [&](int short_at, int& searches, std::string& out,
                     std::string& screen) {
        TestPc pc;
        pc.AddFile("src/a.pas", "uses Alpha; {$I a.inc}");
        pc.AddFile("src/a.inc", "");
        pc.AddFile("src/one/b.pas", "uses Beta;");
        pc.AddFile("src/one/deep/c.pas", "uses Gamma;");
        pc.AddFile("src/two/d.pas", "uses Delta;");
        pc.machine.arguments = arguments;
        pc.machine.read_ahead_workers = workers;
        pc.machine.out_of_memory_at_search = short_at;
        pc.machine.keys = {' '};  // for the heading's SPACE bar
        int status = pc.Run();
        searches = pc.machine.searches;
        out = pc.machine.stdout_bytes;
        screen = pc.machine.Screen();
        return status;
      };
      int searches = 0;
      std::string whole, screen;
      ASSERT_EQ(run(-1, searches, whole, screen), 0);
      ASSERT_NE(whole, "");
      for (int at = 1; at <= searches; ++at) {
        SCOPED_TRACE(arguments[0] + ", " + std::to_string(workers) +
                     " workers, search " + std::to_string(at) + " of " +
                     std::to_string(searches));
        int ignored = 0;
        std::string out;
        // In the scan, its error; before it (where the modern reading
        // looks for the directories the masks name), the short heading.
        int status = run(at, ignored, out, screen);
        EXPECT_TRUE(status == 1 || status == kErrorWorkMemory % 256)
            << status;
        EXPECT_NE(screen.find(status == 1 ? "\nERROR: Out of Memory.\n"
                                          : "unitxref run-time error 1003"),
                  std::string::npos)
            << screen;
        EXPECT_EQ(out, "");
      }
    }
  }
}

}  // namespace
