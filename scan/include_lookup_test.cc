// The include lookup's order of places and names, on a table of cases: each
// a set of files that exist and the directive's holder and name.
#include "scan/include_lookup.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

// Both tests replace the file system with a callback that logs each path it is asked for. The
// first runs a table of cases and checks the answer and, where a file is found, that the search
// stopped there. The second refuses every path, so the log shows the complete search order.
struct LookupCase {
  const char* what;
  std::set<std::string> files;
  const char* holder;
  const char* name;
  const char* found;  // nullptr: none
};

TEST(IncludeLookup, PlacesAndNamesInTheCompilersOrder) {
  // In a row with two files, one is a decoy that another order or rule would return. For
  // "ABC.inc", src/ABC.inc is missing, so src/abc.inc is taken before inc/ABC.inc is asked for.
  const std::vector<LookupCase> cases = {
      {"the holder's directory first", {"src/x.inc", "inc/x.inc"},
       "src/a.pas", "x.inc", "src/x.inc"},
      {"then the include path", {"inc/x.inc", "main/x.inc"}, "src/a.pas",
       "x.inc", "inc/x.inc"},
      {"then the first directory", {"main/x.inc"}, "src/a.pas", "x.inc",
       "main/x.inc"},
      {"the name as written in every place before an extension is added",
       {"src/x.pp", "inc/x.inc"}, "src/a.pas", "x", "inc/x.inc"},
      {"extensions in order", {"src/x.pas", "src/x.pp"}, "src/a.pas", "x",
       "src/x.pp"},
      {"no extension added to a name that has one", {"src/x.y.inc"},
       "src/a.pas", "x.y", nullptr},
      {"own case before lower case, in each place",
       {"src/abc.inc", "inc/ABC.inc"}, "src/a.pas", "ABC.inc", "src/abc.inc"},
      {"the holder's name for *", {"src/Unit1.inc", "src/a.inc"},
       "src/Unit1.pas", "*.inc", "src/Unit1.inc"},
      {"a nested include from its own directory",
       {"inc/deep/y.inc", "src/y.inc"}, "inc/deep/x.inc", "y.inc",
       "inc/deep/y.inc"},
      {"a path climbing out, in its plain form", {"lib/z.inc"}, "src/a.pas",
       "..\\lib\\.\\z.inc", "lib/z.inc"},
      {"an absolute name as it is", {"/opt/z.inc", "src/opt/z.inc"},
       "src/a.pas", "/opt/z.inc", "/opt/z.inc"},
      {"found nowhere", {"elsewhere/x.inc"}, "src/a.pas", "x.inc", nullptr},
  };
  // The first directory does not pass through PlainDirectories, so it is written with its slash
  // here.
  IncludePlaces places{PlainDirectories({"inc", "./other/"}), "main/"};
  for (const LookupCase& c : cases) {
    // A fresh log for each row, so its last entry belongs to this lookup.
    std::vector<std::string> asked;
    std::optional<std::string> found = LookUpInclude(
        c.holder, c.name, places, [&](const std::string& path) {
          asked.push_back(path);
          return c.files.count(path) > 0;
        });
    if (c.found == nullptr) {
      // The streamed message is evaluated only when the check fails, which is when there is a
      // value to dereference.
      EXPECT_FALSE(found) << c.what << ": " << *found;
    } else {
      // The fallback text lets a missing result fail as a plain mismatch instead of reading an
      // empty optional.
      EXPECT_EQ(found.value_or("(none)"), c.found) << c.what;
      // Nothing is asked after the file is found.
      EXPECT_EQ(asked.back(), c.found) << c.what;
    }
  }
}

TEST(IncludeLookup, EachCandidateAskedOnceInOrder) {
  // With an empty first directory, the third place asks for the bare name.
  IncludePlaces places{PlainDirectories({"inc"}), ""};
  std::vector<std::string> asked;
  LookUpInclude("src/a.pas", "X", places, [&](const std::string& path) {
    asked.push_back(path);
    return false;
  });
  // Four extensions, three directories and two cases give 24 paths; case changes fastest and
  // extension slowest.
  const std::vector<std::string> expected = {
      "src/X",     "src/x",     "inc/X",     "inc/x",     "X",
      "x",         "src/X.inc", "src/x.inc", "inc/X.inc", "inc/x.inc",
      "X.inc",     "x.inc",     "src/X.pp",  "src/x.pp",  "inc/X.pp",
      "inc/x.pp",  "X.pp",      "x.pp",      "src/X.pas", "src/x.pas",
      "inc/X.pas", "inc/x.pas", "X.pas",     "x.pas"};
  EXPECT_EQ(asked, expected);
}

}  // namespace
