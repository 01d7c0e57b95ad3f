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

struct Found {
  bool found = false;
  std::string path;
  std::string text;
  bool missed = false;
};

Found AheadOnAWorker(IncludeFiles& files, const std::string& name) {
  Found result;
  std::thread worker([&] {
    std::string path;
    std::shared_ptr<const std::string> text;
    result.found = files.ReadAhead("src/main.pas", name, path, text);
    if (result.found) {
      result.path = path;
      result.text = *text;
    }
    result.missed = IncludeFiles::TakeMiss();
  });
  worker.join();
  return result;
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
  Found before = AheadOnAWorker(files, "a.inc");
  EXPECT_FALSE(before.found);
  EXPECT_TRUE(before.missed);
  files.ResolveMissed();
  Found after = AheadOnAWorker(files, "a.inc");
  EXPECT_TRUE(after.found);
  EXPECT_FALSE(after.missed);
  EXPECT_EQ(after.path, "src/a.inc");
  EXPECT_EQ(after.text, "uses A;");

  // b.inc takes the room: a.inc's text is let go, and a worker misses it
  // until the program's thread has read it again.
  EXPECT_EQ(ReadOnTheProgramsThread(files, "b.inc"), "src/b.inc: uses B, BB;");
  Found let_go = AheadOnAWorker(files, "a.inc");
  EXPECT_FALSE(let_go.found);
  EXPECT_TRUE(let_go.missed);
  files.ResolveMissed();
  Found again = AheadOnAWorker(files, "a.inc");
  EXPECT_TRUE(again.found);
  EXPECT_EQ(again.text, "uses A;");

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
