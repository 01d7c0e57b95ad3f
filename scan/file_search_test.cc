// The files a scan visits: one mask, several masks each file once, and
// whole trees in their order (each directory's files, then its
// subdirectories, hidden ones left out), on the scripted PC.
#include "scan/file_search.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/machine.h"
#include "tests/test_pc.h"

namespace {

// "name <- path" of every file the search hands out, and "name ! error"
// (with "mask " in front for a mask's own directory) of every directory
// it could not list.
std::vector<std::string> VisitWith(std::vector<std::string> masks,
                                   bool recursive, bool sizes_later) {
  std::vector<std::string> visited;
  FileSearch search(std::move(masks), recursive, sizes_later);
  while (std::optional<ScanEntry> entry = search.Next()) {
    if (entry->error != 0) {
      visited.push_back((entry->mask_directory ? "mask " : "") + entry->name +
                        " ! " + std::to_string(entry->error));
    } else {
      visited.push_back(entry->name + " <- " + entry->path);
    }
  }
  return visited;
}

// The same, for searches that ask sizes and for those that ask none
// (which list each directory of a walk in one search for all its masks):
// both hand out the same files in the same order.
std::vector<std::string> Visit(std::vector<std::string> masks, bool recursive) {
  std::vector<std::string> sized = VisitWith(masks, recursive, false);
  EXPECT_EQ(VisitWith(masks, recursive, true), sized);
  return sized;
}

class FileSearchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* path :
         {"top/b.pas", "top/a.pas", "top/z.txt", "top/sub/c.pas",
          "top/sub/deeper/d.pas", "top/aaa/e.pas", "top/.hidden/h.pas",
          "top/sub2/f.PAS", "other/g.pas"}) {
      pc_.AddFile(path, "");
    }
  }
  TestPc pc_;
};

using List = std::vector<std::string>;

TEST_F(FileSearchTest, OneMaskOneDirectory) {
  EXPECT_EQ(Visit({"top/*.pas"}, false),
            (List{"a.pas <- top/a.pas", "b.pas <- top/b.pas"}));
  // A directory that does not exist yields no file, and says so.
  EXPECT_EQ(Visit({"missing/*.pas"}, true), (List{"mask missing/ ! 3"}));
}

// One file reached under several spellings of its directory's path is
// handed out once, under the first that reached it; a tree walked twice
// gives nothing the second time.
TEST_F(FileSearchTest, AFileUnderSeveralSpellingsComesOnce) {
  pc_.machine.directory_aliases = {{"./top/", "top/"}, {"other/../top/", "top/"}};
  EXPECT_EQ(Visit({"top/a.pas", "./top/a.pas", "other/../top/*.pas"}, false),
            (List{"top/a.pas <- top/a.pas",
                  "other/../top/b.pas <- other/../top/b.pas"}));
  EXPECT_EQ(Visit({"./top/*.pas", "top/*.pas"}, true),
            (List{"./top/a.pas <- ./top/a.pas", "./top/b.pas <- ./top/b.pas",
                  "./top/aaa/e.pas <- ./top/aaa/e.pas",
                  "./top/sub/c.pas <- ./top/sub/c.pas",
                  "./top/sub/deeper/d.pas <- ./top/sub/deeper/d.pas",
                  "./top/sub2/f.PAS <- ./top/sub2/f.PAS"}));
}

// A directory that cannot be listed is handed out where its files would
// have come, named as they are, once however many masks search it; the
// walk goes on with the rest.
TEST_F(FileSearchTest, DirectoriesThatCannotBeListedAreHandedOutInTheirPlace) {
  pc_.machine.directory_errors["top/sub/"] = pc::kDosAccessDenied;
  EXPECT_EQ(Visit({"top/*.pas", "top/*.PAS"}, true),
            (List{"a.pas <- top/a.pas", "b.pas <- top/b.pas",
                  "aaa/e.pas <- top/aaa/e.pas", "sub/ ! 5",
                  "sub2/f.PAS <- top/sub2/f.PAS"}));
  EXPECT_EQ(Visit({"top/sub/*.pas", "top/sub/*.inc"}, false),
            (List{"mask top/sub/ ! 5"}));
  EXPECT_EQ(Visit({"other/*.pas", "top/sub/*.pas"}, true),
            (List{"other/g.pas <- other/g.pas", "mask top/sub/ ! 5"}));
  pc_.machine.directory_errors[""] = pc::kDosTooManyOpenFiles;
  EXPECT_EQ(Visit({"*.pas"}, false), (List{"mask ./ ! 4"}));
}

TEST_F(FileSearchTest, TreesGoFilesFirstThenSubdirectoriesInNameOrder) {
  EXPECT_EQ(Visit({"top/*.pas"}, true),
            (List{"a.pas <- top/a.pas", "b.pas <- top/b.pas",
                  "aaa/e.pas <- top/aaa/e.pas", "sub/c.pas <- top/sub/c.pas",
                  "sub/deeper/d.pas <- top/sub/deeper/d.pas",
                  "sub2/f.PAS <- top/sub2/f.PAS"}));
}

TEST_F(FileSearchTest, SeveralMasksInTurnEachFileOnce) {
  // The same directory: names as one mask would give them.
  EXPECT_EQ(Visit({"top/b*.pas", "top/*.pas", "top/b.pas"}, false),
            (List{"b.pas <- top/b.pas", "a.pas <- top/a.pas"}));
  // A mask between them that names neither file; names without
  // wildcards in any case, before and after a pattern; more patterns than
  // are matched against each file.
  EXPECT_EQ(Visit({"top/A*.*", "top/*.txt", "top/*.PAS", "top/?.*"}, false),
            (List{"a.pas <- top/a.pas", "z.txt <- top/z.txt",
                  "b.pas <- top/b.pas"}));
  EXPECT_EQ(Visit({"top/B.PAS", "top/z.txt", "top/*.pas", "top/b.pas",
                   "top/A.pas"},
                  false),
            (List{"b.pas <- top/b.pas", "z.txt <- top/z.txt",
                  "a.pas <- top/a.pas"}));
  std::vector<std::string> many(40, "top/*.pas");
  many.insert(many.begin() + 20, "top/a.PAS");
  EXPECT_EQ(Visit(many, false),
            (List{"a.pas <- top/a.pas", "b.pas <- top/b.pas"}));
  // Different directories: each name with its mask's directory in front.
  EXPECT_EQ(Visit({"other/*.pas", "top/sub/*.pas"}, true),
            (List{"other/g.pas <- other/g.pas",
                  "top/sub/c.pas <- top/sub/c.pas",
                  "top/sub/deeper/d.pas <- top/sub/deeper/d.pas"}));
}

// Masks of one directory walk its tree together, but each still has its
// turn: its files come after those of the masks before it, in the tree's
// order, and a file two masks match comes once, in the first one's turn.
TEST_F(FileSearchTest, MasksOfOneTreeKeepTheirTurns) {
  EXPECT_EQ(Visit({"top/*.txt", "other/*.pas", "top/a*.pas", "top/*.pas",
                   "top/zz*.*"},
                  true),
            (List{"top/z.txt <- top/z.txt", "other/g.pas <- other/g.pas",
                  "top/a.pas <- top/a.pas", "top/b.pas <- top/b.pas",
                  "top/aaa/e.pas <- top/aaa/e.pas",
                  "top/sub/c.pas <- top/sub/c.pas",
                  "top/sub/deeper/d.pas <- top/sub/deeper/d.pas",
                  "top/sub2/f.PAS <- top/sub2/f.PAS"}));
  EXPECT_EQ(Visit({"top/sub/*.pas", "top/*.pas"}, true),
            (List{"top/sub/c.pas <- top/sub/c.pas",
                  "top/sub/deeper/d.pas <- top/sub/deeper/d.pas",
                  "top/a.pas <- top/a.pas", "top/b.pas <- top/b.pas",
                  "top/aaa/e.pas <- top/aaa/e.pas",
                  "top/sub2/f.PAS <- top/sub2/f.PAS"}));
}

// Masks whose file parts no one name can match twice (the reading's own
// `*.pas`, `*.pp`, `*.inc`, ...) skip the check for a file come before;
// any two that one name could match keep it.
TEST(PatternsApartTest, OnlyFilePartsNoNameMatchesTwiceAreApart) {
  struct Case {
    std::vector<std::string> patterns;
    bool apart;
  } cases[] = {
      {{"*.pas", "*.pp", "*.p", "*.inc", "*.dpr", "*.lpr", "*.dpk"}, true},
      {{"a.pas", "b.pas", "*.inc"}, true},
      {{"*.pas", "*.PAS"}, false},        // the same end in another case
      {{"*.pas", "*s"}, false},           // one end ends the other
      {{"*s", "*.pas"}, false},
      {{"*.pas", "A.PAS"}, false},        // a name the end ends
      {{"x.pas", "X.pas"}, false},        // the same name
      {{"*.pas", "b*.pas"}, false},       // not a star and an end
      {{"*.pas", "?.inc"}, false},
      {{"*.*", "*.pas"}, false},
      {{"*", "*.pas"}, false},            // an empty end ends every other
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PatternsApart(c.patterns, 32), c.apart) << c.patterns.back();
  }
  // More ends than are compared: not decided, so not apart.
  EXPECT_TRUE(PatternsApart({"*.a", "*.b", "*.c"}, 3));
  EXPECT_FALSE(PatternsApart({"*.a", "*.b", "*.c"}, 2));
}

// Each search but the first of a directory's visit says that the one
// before it listed that directory just now, so that the host may skip
// asking whether it changed; the first of every visit, and every search
// of masks one after the other, asks afresh.
TEST_F(FileSearchTest, OnlyTheSearchesOfOneVisitShareItsListing) {
  struct Case {
    std::vector<std::string> masks;
    bool recursive;
    List searches;  // "mask" of each find first, "+" for one said to follow
    bool sizes_later = false;
  } cases[] = {
      {{"top/sub/*.pas", "top/sub/*.inc"},
       true,
       {"top/sub/*.inc", "top/sub/* +", "top/sub/*.pas +",
        "top/sub/deeper/*.inc", "top/sub/deeper/* +",
        "top/sub/deeper/*.pas +"}},
      // A later walk comes back to a directory listed by an earlier one.
      {{"top/sub/deeper/*.pas", "top/sub/*.pas"},
       true,
       {"top/sub/deeper/*", "top/sub/deeper/*.pas +", "top/sub/*",
        "top/sub/*.pas +", "top/sub/deeper/*", "top/sub/deeper/*.pas +"}},
      {{"top/*.pas", "top/*.inc"}, false, {"top/*.pas", "top/*.inc"}},
      // Asking no sizes, a walk lists each directory in one search for
      // every mask and its subdirectories.
      {{"top/sub/*.pas", "top/sub/*.inc"},
       true,
       {"top/sub/*", "top/sub/deeper/*"},
       true},
      {{"top/*.pas", "top/*.inc"}, false, {"top/*.pas", "top/*.inc"}, true},
  };
  for (const Case& c : cases) {
    pc_.machine.search_log.clear();
    VisitWith(c.masks, c.recursive, c.sizes_later);
    List searches;
    for (const auto& [mask, attributes] : pc_.machine.search_log) {
      searches.push_back(
          mask + ((attributes & pc::kAttributeListedJustNow) != 0 ? " +" : ""));
    }
    EXPECT_EQ(searches, c.searches) << c.masks.front();
  }
}

}  // namespace
