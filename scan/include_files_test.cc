// The include files of a configuration's reading on the scripted PC: a
// worker makes its lookups and reads its texts itself, the same as the
// program's thread finds them, a text let go of for the budget too; what
// the host cannot be sure of is a miss on a worker and goes through DOS on
// the program's thread; and workers looking up the same names at once all
// find the same files.
#include "scan/include_files.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tests/test_pc.h"

namespace {

// What a reading of `name` held by src/main.pas finds: "path: text", or
// "none"; " (missed)" after it when TakeMiss says so.
std::string Shown(IncludeFiles& files, const std::string& name) {
  std::string path;
  IncludeText text;
  bool found = files.ReadAhead("src/main.pas", name, path, text);
  std::string shown =
      found ? path + ": " + std::string(text->begin(), text->end()) : "none";
  if (IncludeFiles::TakeMiss()) shown += " (missed)";
  return shown;
}

std::string AheadOnAWorker(IncludeFiles& files, const std::string& name) {
  std::string shown;
  std::thread worker([&] { shown = Shown(files, name); });
  worker.join();
  return shown;
}

std::string ReadOnTheProgramsThread(IncludeFiles& files,
                                    const std::string& name) {
  std::string path;
  IncludeText text;
  if (!files.Read("src/main.pas", name, path, text)) return "none";
  return path + ": " + std::string(text->begin(), text->end());
}

TEST(IncludeFiles, AWorkerFindsWhatTheProgramsThreadFinds) {
  TestPc pc;
  pc.AddFile("src/a.inc", "uses A;");
  pc.AddFile("src/b.inc", "uses B, BB;");
  pc.AddFile("lib/c.inc", "uses C;");
  pc.AddFile("src/gone.inc", "");
  pc.machine.files["src/gone.inc"].vanished = true;
  // Room for one of the texts at a time: each is let go and read again.
  IncludeFiles files({"lib"}, 12);
  files.NoteFirstFile("src/main.pas");
  struct Case {
    const char* name;
    const char* found;
  };
  for (const Case& c : std::vector<Case>{{"a.inc", "src/a.inc: uses A;"},
                                         {"b", "src/b.inc: uses B, BB;"},
                                         {"c", "lib/c.inc: uses C;"},
                                         {"a", "src/a.inc: uses A;"},
                                         {"gone.inc", "none"},
                                         {"none.inc", "none"}}) {
    SCOPED_TRACE(c.name);
    // Not looked up yet on the worker, made on the program's thread after.
    EXPECT_EQ(AheadOnAWorker(files, c.name), c.found);
    EXPECT_EQ(ReadOnTheProgramsThread(files, c.name), c.found);
    EXPECT_EQ(Shown(files, c.name), c.found);
  }
}

// A file with a device error to come: the host is unsure of it, so a worker
// misses it; the program's thread reads it through DOS and meets the error
// there (nobody at a keyboard to answer, so it is cancelled: no file to
// read), and the lookup goes on to the next place.
TEST(IncludeFiles, WhatTheHostIsUnsureOfGoesThroughDosOnTheProgramsThread) {
  TestPc pc;
  pc.machine.keyboard = false;
  pc.AddFile("src/a.inc", "uses Here;");
  pc.machine.files["src/a.inc"].read_errors = 1;
  pc.AddFile("lib/a.inc", "uses There;");
  IncludeFiles files({"lib"});
  files.NoteFirstFile("src/main.pas");

  EXPECT_EQ(AheadOnAWorker(files, "a.inc"), "none (missed)");
  EXPECT_EQ(pc.machine.files["src/a.inc"].read_errors, 1);
  EXPECT_EQ(ReadOnTheProgramsThread(files, "a.inc"), "lib/a.inc: uses There;");
  EXPECT_EQ(pc.machine.files["src/a.inc"].read_errors, 0);
  // Made now: the worker finds the turn's answer.
  EXPECT_EQ(AheadOnAWorker(files, "a.inc"), "lib/a.inc: uses There;");
}

// Workers making the same lookups at once, the texts let go and read again
// all the while: each finds the one file a name leads to.
TEST(IncludeFiles, WorkersLookingUpAtOnceFindTheSameFiles) {
  TestPc pc;
  constexpr int kNames = 24;
  for (int n = 0; n < kNames; ++n) {
    std::string name = "i" + std::to_string(n) + ".inc";
    // Some in the holder's directory, the rest only on the include path.
    pc.AddFile((n % 3 == 0 ? "src/" : "lib/") + name,
               "uses U" + std::to_string(n) + ";");
  }
  IncludeFiles files({"lib"}, 40);
  files.NoteFirstFile("src/main.pas");
  std::vector<std::vector<std::string>> seen(4);
  std::vector<std::thread> workers;
  for (size_t w = 0; w < seen.size(); ++w) {
    workers.emplace_back([&, w] {
      for (int round = 0; round < 3; ++round) {
        for (int n = 0; n < kNames; ++n) {
          seen[w].push_back(Shown(files, "i" + std::to_string((n + 5 * w) % kNames)));
        }
      }
    });
  }
  for (std::thread& worker : workers) worker.join();
  for (size_t w = 0; w < seen.size(); ++w) {
    for (size_t at = 0; at < seen[w].size(); ++at) {
      int n = static_cast<int>((at % kNames + 5 * w) % kNames);
      std::string name = "i" + std::to_string(n) + ".inc";
      EXPECT_EQ(seen[w][at], (n % 3 == 0 ? "src/" : "lib/") + name +
                                 ": uses U" + std::to_string(n) + ";");
    }
  }
}

}  // namespace
