// The include files of a configuration's reading on the scripted PC: a
// text let go of for the budget is read again, the same; a worker that
// meets a lookup not made, or a text let go, misses until the program's
// thread has made it; and on the program's thread nothing is missed.
#include "scan/include_files.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>

#include "tests/test_pc.h"

namespace {

// What a reading ahead on a worker thread of its own finds: "path: text",
// or "missed" (TakeMiss says so) or "none".
std::string AheadOnAWorker(IncludeFiles& files, const std::string& name) {
  std::string shown;
  std::thread worker([&] {
    std::string path;
    std::shared_ptr<const std::string> text;
    bool found = files.ReadAhead("src/main.pas", name, path, text);
    bool missed = IncludeFiles::TakeMiss();
    if (found) shown = path + ": " + *text;
    if (missed) shown += shown.empty() ? "missed" : " (missed)";
    if (shown.empty()) shown = "none";
  });
  worker.join();
  return shown;
}

std::string ReadOnTheProgramsThread(IncludeFiles& files,
                                    const std::string& name) {
  std::string path;
  std::shared_ptr<const std::string> text;
  if (!files.Read("src/main.pas", name, path, text)) return "(none)";
  return path + ": " + *text;
}

TEST(IncludeFiles, ATextLetGoIsReadAgainAndAWorkerMissesItUntilThen) {
  TestPc pc;
  pc.AddFile("src/a.inc", "uses A;");
  pc.AddFile("src/b.inc", "uses B, BB;");
  // Room for one of the two texts only.
  IncludeFiles files({}, 12);
  files.NoteFirstFile("src/main.pas");

  // Not looked up yet: a miss on a worker, which the next turn makes.
  EXPECT_EQ(AheadOnAWorker(files, "a.inc"), "missed");
  files.ResolveMissed();
  EXPECT_EQ(AheadOnAWorker(files, "a.inc"), "src/a.inc: uses A;");

  // b.inc takes the room: a.inc's text is let go, and a worker misses it
  // until the program's thread has read it again.
  EXPECT_EQ(ReadOnTheProgramsThread(files, "b.inc"), "src/b.inc: uses B, BB;");
  EXPECT_EQ(AheadOnAWorker(files, "a.inc"), "missed");
  files.ResolveMissed();
  EXPECT_EQ(AheadOnAWorker(files, "a.inc"), "src/a.inc: uses A;");
  EXPECT_EQ(AheadOnAWorker(files, "none.inc"), "missed");
  files.ResolveMissed();
  EXPECT_EQ(AheadOnAWorker(files, "none.inc"), "none");

  // The program's thread reads what it needs again, as often as it must.
  for (int round = 0; round < 2; ++round) {
    EXPECT_EQ(ReadOnTheProgramsThread(files, "b.inc"),
              "src/b.inc: uses B, BB;");
    EXPECT_EQ(ReadOnTheProgramsThread(files, "a"), "src/a.inc: uses A;");
  }
  EXPECT_EQ(ReadOnTheProgramsThread(files, "none.inc"), "(none)");
}

TEST(IncludeFiles, OnTheProgramsThreadAReadingAheadMakesItsLookups) {
  TestPc pc;
  pc.AddFile("src/a.inc", "uses A;");
  IncludeFiles files({});
  files.NoteFirstFile("src/main.pas");
  std::string path;
  std::shared_ptr<const std::string> text;
  ASSERT_TRUE(files.ReadAhead("src/main.pas", "a.inc", path, text));
  EXPECT_EQ(*text, "uses A;");
  EXPECT_FALSE(IncludeFiles::TakeMiss());
}

}  // namespace
