// MSBuild conditions as Delphi's project files write them.
#include "config/msbuild_condition.h"

#include <gtest/gtest.h>

#include <map>

namespace {

// Checks a table of conditions against one fixed set of properties, then two conditions nested far
// too deeply. False is expected both where a condition does not hold and where it does not parse.
TEST(MsBuildCondition, TheIdesGroupsAndTheOperators) {
  std::map<std::string, std::string> set = {
      {"Config", "Debug"}, {"Platform", "Win32"}, {"Base", "true"},
      {"Version", "20.3"}};
  // A name not in the map gives "", which is what makes '$(Configuration)' == '' hold and
  // '$(Base_Win32)'!='' fail.
  PropertyValue property = [&](std::string_view name) {
    auto found = set.find(std::string(name));
    return found == set.end() ? std::string() : found->second;
  };
  struct {
    const char* condition;
    bool holds;
  } cases[] = {
      {"", true},
      {"  ", true},
      {"'$(Config)'=='Base' or '$(Base)'!=''", true},
      {"('$(Platform)'=='Win64' and '$(Base)'=='true') or "
       "'$(Base_Win64)'!=''",
       false},
      {"('$(Platform)'=='Win32' and '$(Base)'=='true') or "
       "'$(Base_Win32)'!=''",
       true},
      {" '$(Configuration)' == '' ", true},
      {"'$(Config)'=='DEBUG'", true},  // without regard to case
      {"'$(Config)'=='Release' or '$(Cfg_2)'!=''", false},
      {"!('$(Config)'=='Debug')", false},
      {"'$(Base)' AND true", true},
      {"'$(Version)' >= '20'", true},
      {"'$(Version)' < '3'", false},
      {"'$(Config)' < '3'", false},
      {"Exists('$(BDS)\\Bin\\CodeGear.Delphi.Targets')", false},
      {"!Exists('x')", true},
      // Broken conditions hold nothing.
      {"'$(Config)'=='Debug", false},
      {"('$(Base)'=='true'", false},
      {"'$(Base)'=='true' trailing", false},
      {"==", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(EvaluateMsBuildCondition(c.condition, property), c.holds)
        << c.condition;
  }
  // Parsing gives up at the 257th level, well before the word at the end.
  std::string deep(5000, '(');
  EXPECT_FALSE(EvaluateMsBuildCondition(deep + "true", property));
  // An even number of negations of true would be true, so false here shows that the depth limit
  // decided.
  EXPECT_FALSE(EvaluateMsBuildCondition(std::string(5000, '!') + "true",
                                        property));
}

}  // namespace
