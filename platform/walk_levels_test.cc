// Where a search's directory stands to the levels of a walk: the same
// directory, a subdirectory that a level handed out (the only kind that is
// opened from its level), or any other path.
#include "platform/walk_levels.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pc {
namespace {

// The levels of a walk that went from "src\" (a mask's, with its own
// separator) to its subdirectory "a" and from there to "a b".
WalkLevels Walked() {
  WalkLevels levels;
  PushLevel(levels, "src\\");
  NoteSubdirectories(levels, {"a", "z"});
  PushLevel(levels, "src\\a/");
  NoteSubdirectories(levels, {"a b", "c"});
  PushLevel(levels, "src\\a/a b/");
  return levels;
}

TEST(WalkLevels, TellsTheWalksOwnStepsFromOtherPaths) {
  WalkLevels levels = Walked();
  struct Case {
    const char* prefix;
    WalkStep::Kind kind;
    size_t level;
    const char* name;
  } cases[] = {
      {"src\\a/a b/", WalkStep::kSame, 2, ""},
      {"src\\", WalkStep::kSame, 0, ""},
      {"src\\a/c/", WalkStep::kSubdirectory, 1, "c"},
      {"src\\z/", WalkStep::kSubdirectory, 0, "z"},
      // Not handed out, more than one name, not ending in '/', or another
      // spelling: by the path.
      {"src\\y/", WalkStep::kByPath, 0, ""},
      {"src\\a/c/d/", WalkStep::kByPath, 0, ""},
      {"src\\a/c\\", WalkStep::kByPath, 0, ""},
      {"src/a/", WalkStep::kByPath, 0, ""},
      {"", WalkStep::kByPath, 0, ""},
      {"src\\a//", WalkStep::kByPath, 0, ""},
  };
  for (const Case& c : cases) {
    WalkStep step = FindWalkStep(levels, c.prefix);
    EXPECT_EQ(step.kind, c.kind) << c.prefix;
    if (step.kind != WalkStep::kByPath) {
      EXPECT_EQ(step.level, c.level) << c.prefix;
      EXPECT_EQ(step.name, c.name) << c.prefix;
    }
  }
}

TEST(WalkLevels, TruncatedLevelsForgetWhatTheyHandedOut) {
  WalkLevels levels = Walked();
  EXPECT_TRUE(MoreSubdirectories(levels, 0, "a"));
  EXPECT_FALSE(MoreSubdirectories(levels, 0, "z"));
  TruncateLevels(levels, 1);
  EXPECT_EQ(levels.path, "src\\");
  EXPECT_EQ(FindWalkStep(levels, "src\\a/c/").kind, WalkStep::kByPath);
  PushLevel(levels, "src\\z/");
  EXPECT_EQ(FindWalkStep(levels, "src\\a/").kind, WalkStep::kSubdirectory);
  EXPECT_EQ(FindWalkStep(levels, "src\\z/").kind, WalkStep::kSame);
  // The current directory as a mask's: its part is empty.
  WalkLevels here;
  PushLevel(here, "");
  NoteSubdirectories(here, {"sub"});
  EXPECT_EQ(FindWalkStep(here, "").kind, WalkStep::kSame);
  EXPECT_EQ(FindWalkStep(here, "sub/").kind, WalkStep::kSubdirectory);
  EXPECT_EQ(FindWalkStep(here, "./").kind, WalkStep::kByPath);
}

}  // namespace
}  // namespace pc
